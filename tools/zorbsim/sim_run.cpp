/*
 * Checks what a run is given, then drives the machine refresh by refresh and reports how it ended.
 * checked_inputs comes first and its result is moved into SimRun; play then runs the loop, writes
 * the closing outputs and lets the recording have its say before the outcome is printed. In the
 * loop, at_refresh hands over the inputs due, and the machine's callbacks feed the trace, the
 * player, the fame log and the recording, all sharing refresh_ and program_start_. Failures along
 * the way are turned into SimRefused.
 */
#include "zorbsim/sim_run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "halloffame/fame_records.h"
#include "keyscript/script_limits.h"
#include "pc/machine_port.h"
#include "pc/pc.h"
#include "recording/replay_host_services.h"
#include "state/game.h"
#include "zorbsim/screenshot.h"
#include "zorbsim/script_file.h"
#include "zorbsim/trace.h"

namespace fs = std::filesystem;

namespace {

// Thrown out of a step when the checker broke off the key-wait handshake and may not go on
// by the host clock: "tallyr did not say hello within 10 s".
struct ChildLeftVirtualTime {
  std::string what;
};

// A steady clock, so setting the computer's time does not disturb the pacing.
double host_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void write_text_screen(const Display& display, const std::string& path) {
  std::ofstream out(path);
  std::array<char, text_columns + 1> buffer{};
  for (int row = 0; row < text_rows; ++row) out << display.row_text(row, buffer) << "\n";
  // A stream that failed to open stays failed, so this one check covers the open as well as the
  // rows.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// No path means no events. Failures to read, too great a length and parse errors all leave as
// SimRefused, the last with the script's line number.
std::vector<ScriptEvent> read_key_script(const std::string& path) {
  if (path.empty()) return {};
  std::string text;
  try {
    text = read_script_file(path);
  } catch (const ScriptFileError& error) {
    throw SimRefused{error.message};
  }
  try {
    check_script_bytes(text.size());
    return parse_script(text);
  } catch (const ScriptError& error) {
    throw SimRefused{path + " line " + std::to_string(error.line) + ": " + error.message};
  } catch (const ScriptLimitError& error) {
    throw SimRefused{path + ": " + error.message};
  }
}

}  // namespace

SimInputs checked_inputs(SimOptions& options) {
  // With an error code given, is_directory answers false instead of throwing, so a folder that
  // cannot be examined is refused like a missing one.
  std::error_code ec;
  if (!fs::is_directory(options.dir, ec)) throw SimRefused{"no such folder: " + options.dir};
  if (!options.user_dir.empty() && !fs::is_directory(options.user_dir, ec))
    throw SimRefused{"no such folder: " + options.user_dir};
  SimInputs inputs;
  try {
    // Comes before the warnings because a replay changes `options`; SimRun must likewise be built
    // from them afterwards.
    inputs.recording = std::make_unique<RunRecording>(options);
  } catch (const RecordingError& error) {
    throw SimRefused{error.what()};
  }
  for (const std::string& warning : option_warnings(options))
    std::cerr << "zorbsim: warning: " << warning << "\n";
  for (const auto& [refresh, path] : options.shots) {
    // Made absolute first, since a bare name such as a.png has an empty parent path; this way the
    // current folder is checked.
    if (!fs::is_directory(fs::absolute(path).parent_path(), ec))
      throw SimRefused{"cannot write the screenshot " + path + ": no such folder"};
  }
  inputs.events = read_key_script(options.script);
  return inputs;
}

SimRun::SimRun(const SimOptions& options, SimInputs inputs)
    : options_(options),
      recording_(std::move(inputs.recording)),
      shots_(options.shots.begin(), options.shots.end()) {
  schedule_keys(std::move(inputs.events));
  if (!options_.trace.empty()) {
    trace_.open(options_.trace);
    if (!trace_) throw SimRefused{"cannot write " + options_.trace};
  }
  try {
    fame_log_.emplace(options_.fame_log);
    if (!options_.player.empty()) player_ = std::make_unique<Player>(options_.player);
  } catch (const std::exception& error) {
    throw SimRefused{error.what()};
  }
}

void SimRun::schedule_keys(std::vector<ScriptEvent> events) {
  // In refresh order, so the schedule only appends; the events are let go of here.
  std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
    // Stable, so keys due at the same refresh keep the script's order.
    return a.refresh < b.refresh;
  });
  for (const ScriptEvent& event : events)
    inputs_.add(MachineInput{event.refresh, MachineInputKind::key, event.key});
  recording_->schedule_replay(inputs_);
}

MachineSetup SimRun::machine_setup() {
  MachineSetup setup;
  // With a user folder, that one is the machine's own and the game folder becomes the shared one;
  // without it, the game folder is its own and no shared folder is set.
  const bool user_folder = !options_.user_dir.empty();
  setup.own_folder = fs::absolute(user_folder ? options_.user_dir : options_.dir);
  if (user_folder) setup.shared_folder = fs::absolute(options_.dir);
  setup.start_time_of_day_s = options_.clock_s;
  setup.date = options_.date;
  setup.host = &recording_->host();
  setup.watchers = {
      .on_start = [this](Pc& pc) { program_started(pc); },
      .on_frame = [this](const Game& game) { on_frame(game); },
      .on_game_over =
          [this](const Game& game) {
            recording_->game_over(game.field.score, fame_date(game.pc));
            fame_log_->game_over(program_start_, refresh_, game.field.score);
          },
      .on_name_entry = [this](const Game&) { fame_log_->name_entry(program_start_, refresh_); }};
  // On the host clock only with --realtime; a checker that leaves virtual time ends the run
  // unless --allow-host-clock lets it go on, with a warning.
  setup.children_on_virtual_time = !options_.realtime;
  setup.child_quiet_limit_s = double(options_.checker_timeout_s);
  setup.on_child_host_clock = [this](std::string_view program, std::string_view problem) {
    std::string what = std::string(program) + " " + std::string(problem);
    // Thrown from inside the machine's step and caught in outcome_of_run, which ends the run.
    if (!options_.allow_host_clock) throw ChildLeftVirtualTime{std::move(what)};
    std::cerr << "zorbsim: warning: the checker " << what
              << ": it goes on by the host clock, so this run may not repeat" << std::endl;
  };
  return setup;
}

// The first call fixes the host time of machine time 0; later refreshes are measured from it, so
// sleep errors do not add up. If machine time 0.5 falls at host time 100, the origin is 99.5 and
// machine time 2 is due at 101.5. A late refresh does not wait, which lets the run catch up.
void SimRun::pace(uint64_t refresh) {
  const double machine_s = machine_->port().refresh_time_s(refresh);
  if (host_origin_s_ < 0) host_origin_s_ = host_seconds() - machine_s;
  const double wait_s = host_origin_s_ + machine_s - host_seconds();
  if (wait_s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait_s));
}

bool SimRun::at_refresh(uint64_t refresh) {
  if (options_.realtime) pace(refresh);
  MachinePort& port = machine_->port();
  for (const MachineInput& input : inputs_.take(refresh)) {
    deliver_input(port, input);
    recording_->delivered(input);
  }
  if (!options_.wav.empty()) wav_.catch_up(machine_->speaker(), machine_->now_s());
  // Several screenshots may be asked for at one refresh, each with its own path.
  auto [first, last] = shots_.equal_range(refresh);
  for (auto it = first; it != last; ++it)
    write_png(capture_screen(machine_->display()), it->second);
  // Looked at after the screenshots, so one due at this refresh is still written when the run
  // stops on an error.
  return machine_->last_error_report().empty();
}

void SimRun::on_frame(const Game& game) {
  // Building the line costs work on every frame, so it is skipped when neither the trace nor a
  // player wants it.
  if (!trace_.is_open() && !player_) return;
  const std::string line = trace_line(game, refresh_, program_start_);
  if (trace_.is_open()) trace_ << line << "\n";
  if (player_)
    for (const KeyEvent& key : player_->answer(line))
      inputs_.add(MachineInput{refresh_ + 1, MachineInputKind::key, key});
}

void SimRun::program_started(Pc& pc) {
  // Counted before logging, so the first start is 1 and a game's end is logged under the start it
  // belongs to.
  ++program_start_;
  fame_log_->program_started(pc, program_start_, refresh_);
}

std::string SimRun::outcome_of_run() {
  try {
    machine_.emplace(machine_setup());
    // Refresh 0 is power-on: nothing enters there, nothing is shown of it.
    for (;;) {
      if (refresh_ > 0 && !at_refresh(refresh_)) {
        error_reported_ = true;
        return "error " + std::to_string(refresh_);
      }
      machine_->run_refresh({});
      // Tested before the length, so a program that ends in the last allowed refresh is reported
      // as ended.
      if (machine_->ended())
        return "ended " + std::to_string(refresh_) + " " + std::to_string(machine_->exit_status());
      // A length of 0 sets no limit. With 3, refreshes 0 to 3 are stepped and the outcome is
      // "stopped 3", as refresh_ moves on only below.
      if (options_.frames != 0 && refresh_ == options_.frames)
        return "stopped " + std::to_string(refresh_);
      machine_->finish_refresh();
      refresh_ = machine_->refresh();
    }
  } catch (const ChildLeftVirtualTime& left) {
    throw SimRefused{"the checker " + left.what +
                     ": stopped, as on the host clock the run would not repeat "
                     "(--allow-host-clock lets it go on)"};
  } catch (const ReplayDiverged& diverged) {
    throw SimRefused{recording_->diverged(refresh_, diverged.what())};
  } catch (const std::exception& error) {  // a screenshot or the trace could not be written
    throw SimRefused{error.what()};
  }
}

void SimRun::write_final_outputs() {
  try {
    if (!options_.wav.empty()) {
      // at_refresh last caught up before the final step, so the sound of that step is still to be
      // fetched.
      wav_.catch_up(machine_->speaker(), machine_->now_s());
      wav_.write(options_.wav);
    }
    if (!options_.text.empty()) write_text_screen(machine_->display(), options_.text);
  } catch (const std::exception& error) {
    throw SimRefused{error.what()};
  }
}

int SimRun::play() {
  const std::string outcome = outcome_of_run();
  write_final_outputs();
  // A status from the recording settles the run: the outcome is not printed here and that status
  // is returned even after an error report.
  if (const std::optional<int> status = recording_->finish(refresh_, outcome)) return *status;
  if (error_reported_) {
    std::cout << machine_->last_error_report() << "\n" << outcome << std::endl;
    return 1;
  }
  // The program's own exit status appears only in the outcome text; zorbsim returns 0 for "ended"
  // and "stopped" alike.
  std::cout << outcome << std::endl;
  return 0;
}
