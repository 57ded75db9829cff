#include "zorbsim/sim_run.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "halloffame/fame_records.h"
#include "keyscript/script_limits.h"
#include "pc/program.h"
#include "recording/replay_host_services.h"
#include "shell/zorbalon.h"
#include "state/game.h"
#include "zorbsim/screenshot.h"
#include "zorbsim/script_file.h"
#include "zorbsim/trace.h"

namespace fs = std::filesystem;

namespace {

// Thrown out of a refresh once the game has put up an error report: the run ends there.
struct ErrorReported {};

void write_text_screen(const Display& display, const std::string& path) {
  std::ofstream out(path);
  std::array<char, text_columns + 1> buffer{};
  for (int row = 0; row < text_rows; ++row) out << display.row_text(row, buffer) << "\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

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
  std::error_code ec;
  if (!fs::is_directory(options.dir, ec)) throw SimRefused{"no such folder: " + options.dir};
  if (!options.user_dir.empty() && !fs::is_directory(options.user_dir, ec))
    throw SimRefused{"no such folder: " + options.user_dir};
  SimInputs inputs;
  try {
    inputs.recording = std::make_unique<RunRecording>(options);
  } catch (const RecordingError& error) {
    throw SimRefused{error.what()};
  }
  for (const std::string& warning : option_warnings(options))
    std::cerr << "zorbsim: warning: " << warning << "\n";
  for (const auto& [refresh, path] : options.shots) {
    if (!fs::is_directory(fs::absolute(path).parent_path(), ec))
      throw SimRefused{"cannot write the screenshot " + path + ": no such folder"};
  }
  inputs.events = read_key_script(options.script);
  return inputs;
}

SimRun::SimRun(const SimOptions& options, SimInputs inputs)
    : options_(options),
      recording_(std::move(inputs.recording)),
      backend_(options.clock_s, options.date),
      shots_(options.shots.begin(), options.shots.end()) {
  schedule_keys(std::move(inputs.events));
  const bool user_folder = !options_.user_dir.empty();
  pc_.emplace(backend_, ModuleName::zorbalon,
              fs::absolute(user_folder ? options_.user_dir : options_.dir), recording_->host());
  if (user_folder) pc_->disk().set_shared_directory(fs::absolute(options_.dir));
  backend_.on_refresh = [this](uint64_t refresh) { on_refresh(refresh); };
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
  // In refresh order, so the backend only appends; the events are let go of here.
  std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
    return a.refresh < b.refresh;
  });
  for (const ScriptEvent& event : events) backend_.schedule(event.refresh, event.key);
  recording_->attach(backend_);
  backend_.last_refresh = options_.frames;
  backend_.realtime = options_.realtime;
  backend_.child_key_waits = !options_.realtime;
  backend_.quiet_child_limit_s = double(options_.checker_timeout_s);
  backend_.allow_host_clock_children = options_.allow_host_clock;
  backend_.on_host_clock_child = [](const std::string& what) {
    std::cerr << "zorbsim: warning: the checker " << what
              << ": it goes on by the host clock, so this run may not repeat" << std::endl;
  };
}

void SimRun::on_refresh(uint64_t refresh) {
  if (!options_.wav.empty()) wav_.catch_up(pc_->speaker(), pc_->now_s());
  auto [first, last] = shots_.equal_range(refresh);
  for (auto it = first; it != last; ++it) write_png(capture_screen(pc_->display()), it->second);
  if (!pc_->last_error_report.empty()) throw ErrorReported{};
}

void SimRun::on_frame(const Game& game) {
  if (!trace_.is_open() && !player_) return;
  const uint64_t refresh = backend_.refreshes_passed();
  const std::string line = trace_line(game, refresh, program_start_);
  if (trace_.is_open()) trace_ << line << "\n";
  if (player_)
    for (const KeyEvent& key : player_->answer(line)) backend_.schedule(refresh + 1, key);
}

void SimRun::program_started(Pc& pc) {
  ++program_start_;
  fame_log_->program_started(pc, program_start_, backend_.refreshes_passed());
}

std::string SimRun::outcome_of_run() {
  try {
    const int status = zorbalon_program(
        *pc_, {.on_start = [this](Pc& pc) { program_started(pc); },
               .on_frame = [this](const Game& game) { on_frame(game); },
               .on_game_over =
                   [this](const Game& game) {
                     recording_->game_over(game.field.score, fame_date(*pc_));
                     fame_log_->game_over(program_start_, backend_.refreshes_passed(),
                                          game.field.score);
                   },
               .on_name_entry =
                   [this](const Game&) {
                     fame_log_->name_entry(program_start_, backend_.refreshes_passed());
                   }});
    return "ended " + std::to_string(backend_.refreshes_passed()) + " " + std::to_string(status);
  } catch (const SimulationStopped& stop) {
    return "stopped " + std::to_string(stop.refresh);
  } catch (const ChildLeftVirtualTime& left) {
    throw SimRefused{"the checker " + left.what +
                     ": stopped, as on the host clock the run would not repeat "
                     "(--allow-host-clock lets it go on)"};
  } catch (const ErrorReported&) {
    error_reported_ = true;
    return "error " + std::to_string(backend_.refreshes_passed());
  } catch (const ReplayDiverged& diverged) {
    throw SimRefused{recording_->diverged(backend_.refreshes_passed(), diverged.what())};
  } catch (const std::exception& error) {  // a screenshot or the trace could not be written
    throw SimRefused{error.what()};
  }
}

void SimRun::write_final_outputs() {
  try {
    if (!options_.wav.empty()) {
      wav_.catch_up(pc_->speaker(), pc_->now_s());
      wav_.write(options_.wav);
    }
    if (!options_.text.empty()) write_text_screen(pc_->display(), options_.text);
  } catch (const std::exception& error) {
    throw SimRefused{error.what()};
  }
}

int SimRun::play() {
  const std::string outcome = outcome_of_run();
  write_final_outputs();
  if (const std::optional<int> status = recording_->finish(backend_.refreshes_passed(), outcome))
    return *status;
  if (error_reported_) {
    std::cout << pc_->last_error_report << "\n" << outcome << std::endl;
    return 1;
  }
  std::cout << outcome << std::endl;
  return 0;
}
