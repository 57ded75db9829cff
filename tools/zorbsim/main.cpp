// zorbsim: runs the real game headless in a folder, with scripted keys, screenshots, the
// speaker as a WAV and a trace of every frame. Deterministic for a given script, clock and date.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>

#include "halloffame/fame_records.h"
#include "backends/headless/headless_backend.h"
#include "zorbsim/screenshot.h"
#include "zorbsim/wav_recorder.h"
#include "host/info_options.h"
#include "pc/pc.h"
#include "pc/program.h"
#include "state/game.h"
#include "shell/zorbalon.h"
#include "zorbsim/options.h"
#include "zorbsim/player.h"
#include "keyscript/script.h"
#include "zorbsim/script_file.h"
#include "keyscript/script_limits.h"
#include "zorbsim/trace.h"
#include "zorbsim/recorded_run.h"
#include "recording/replay_host_services.h"

namespace fs = std::filesystem;

namespace {

// Thrown by the refresh callback once the game has filled pc.last_error_report, to unwind out of
// run_program. It carries nothing, as the text stays in the Pc, which outlives the run and is read
// again at the end of main.
struct ErrorReported {};

// Gives back status 2 so that main can write `return fail(...)`. Status 1 is kept for a run that
// ended in the game's own error report.
int fail(const std::string& message) {
  std::cerr << "zorbsim: " << message << "\n";
  return 2;
}

// A failed open leaves the stream in its failed state and turns the writes into no-ops, so the one
// check after the loop covers the open as well.
void write_text_screen(const Display& display, const std::string& path) {
  std::ofstream out(path);
  std::array<char, text_columns + 1> buffer{};
  for (int row = 0; row < text_rows; ++row) out << display.row_text(row, buffer) << "\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The hall-of-fame file as it stands, as a JSON string of hex digits, or null.
std::string fame_file_json(Pc& pc) {
  // The unquoted null is JSON's own, so a reader can tell a missing file from an empty one, which
  // gives "" with its quotes.
  if (!pc.disk().ordinary_file_exists(fame_file_name)) return "null";
  std::ifstream in(*pc.disk().find(fame_file_name), std::ios::binary);
  if (!in) return "null";
  std::string text = "\"";
  for (char c; in.get(c);) {
    static constexpr char digits[] = "0123456789abcdef";
    // High half first: the byte 0xA5 becomes "a5". Without the cast a byte above 127 could be a
    // negative char and index before the table.
    text += digits[uint8_t(c) >> 4];
    text += digits[uint8_t(c) & 15];
  }
  return text + "\"";
}

// The key events of the script file `script` (none without one), or why it is refused.
std::optional<std::string> read_script_events(const std::string& script,
                                              std::vector<ScriptEvent>& events) {
  if (script.empty()) return std::nullopt;
  std::string text;
  try {
    text = read_script_file(script);
  } catch (const ScriptFileError& error) {
    return error.message;
  }
  try {
    // The size goes to its check before any of the text is parsed.
    check_script_bytes(text.size());
    events = parse_script(text);
  } catch (const ScriptError& error) {
    return script + " line " + std::to_string(error.line) + ": " + error.message;
  } catch (const ScriptLimitError& error) {
    return script + ": " + error.message;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = answer_info_option(argc, argv, "zorbsim", zorbsim_usage)) return *status;
  SimOptions options;
  try {
    options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    return fail(error.what());
  }
  // This comes before the folder checks, since parse_options lets --dir be missing when --info is
  // given.
  if (!options.info.empty()) return print_recording_info(options.info);
  std::error_code ec;
  if (!fs::is_directory(options.dir, ec)) return fail("no such folder: " + options.dir);
  if (!options.user_dir.empty() && !fs::is_directory(options.user_dir, ec))
    return fail("no such folder: " + options.user_dir);

  std::unique_ptr<RunRecording> recording;
  try {
    // For a replay this constructor rewrites clock_s, date, frames and user_dir in `options`, so
    // it has to run before the warnings, the backend and the Pc, which all read them.
    recording = std::make_unique<RunRecording>(options);
  } catch (const RecordingError& error) {
    return fail(error.what());
  }
  for (const std::string& warning : option_warnings(options))
    std::cerr << "zorbsim: warning: " << warning << "\n";

  for (const auto& [refresh, path] : options.shots) {
    // Made absolute first, because a bare "a.png" has an empty parent path, which is no directory.
    // The check runs before the game does, so a mistyped folder does not cost a whole run.
    const fs::path folder = fs::absolute(path).parent_path();
    if (!fs::is_directory(folder, ec))
      return fail("cannot write the screenshot " + path + ": no such folder");
  }
  std::vector<ScriptEvent> events;
  if (const std::optional<std::string> refused = read_script_events(options.script, events))
    return fail(*refused);

  HeadlessBackend backend(options.clock_s, options.date);
  // In refresh order, so the backend only appends; the script's own copy goes at once.
  std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
    // Only the refresh is compared. The stable sort then keeps the script's order among events of
    // the same refresh, so a press and its release at refresh 100 cannot change places.
    return a.refresh < b.refresh;
  });
  for (const ScriptEvent& event : events) backend.schedule(event.refresh, event.key);
  // Swapping with a temporary gives the storage back, where clear() would keep the capacity for
  // the whole run.
  std::vector<ScriptEvent>().swap(events);
  recording->attach(backend);
  backend.last_refresh = options.frames;
  backend.realtime = options.realtime;
  backend.child_key_waits = !options.realtime;
  backend.quiet_child_limit_s = double(options.checker_timeout_s);
  backend.allow_host_clock_children = options.allow_host_clock;
  backend.on_host_clock_child = [](const std::string& what) {
    std::cerr << "zorbsim: warning: the checker " << what
              << ": it goes on by the host clock, so this run may not repeat" << std::endl;
  };
  // The Pc works in the player's folder when there is one, and --dir is then added as the shared
  // folder. `recording` owns the host services passed here, so it must stay declared before `pc`
  // and be destroyed after it.
  Pc pc(backend, ModuleName::zorbalon,
        fs::absolute(options.user_dir.empty() ? options.dir : options.user_dir),
        recording->host());
  if (!options.user_dir.empty()) pc.disk().set_shared_directory(fs::absolute(options.dir));

  // A multimap, as several --shot options may name the same refresh and each one gets its file.
  std::multimap<uint64_t, std::string> shots(options.shots.begin(), options.shots.end());
  WavRecorder wav;
  std::ofstream trace;
  if (!options.trace.empty()) {
    trace.open(options.trace);
    if (!trace) return fail("cannot write " + options.trace);
  }

  // Sound and screenshots come before the error check, so the refresh at which the error is
  // noticed still gets its pictures. A failed write_png leaves run_program as an exception.
  backend.on_refresh = [&](uint64_t refresh) {
    if (!options.wav.empty()) wav.catch_up(pc.speaker(), pc.now_s());
    auto [first, last] = shots.equal_range(refresh);
    for (auto it = first; it != last; ++it) write_png(capture_screen(pc.display()), it->second);
    if (!pc.last_error_report.empty()) throw ErrorReported{};
  };
  std::ofstream fame_log;
  if (!options.fame_log.empty()) {
    fame_log.open(options.fame_log);
    if (!fame_log) return fail("cannot write " + options.fame_log);
  }
  std::unique_ptr<Player> player;
  if (!options.player.empty()) {
    try {
      player = std::make_unique<Player>(options.player);
    } catch (const std::exception& error) {
      return fail(error.what());
    }
  }

  int program_start = 0;
  // The trace line serves both the trace file and the player, and is not built when neither is in
  // use.
  auto on_frame = [&](const Game& game) {
    if (!trace.is_open() && !player) return;
    const uint64_t refresh = backend.refreshes_passed();
    const std::string line = trace_line(game, refresh, program_start);
    if (trace.is_open()) trace << line << "\n";
    // The answer to a frame seen at refresh 500 is scheduled for 501. The player's keys depend
    // only on lines it has already been sent, and answer() holds the run until they are there.
    if (player)
      for (const KeyEvent& key : player->answer(line)) backend.schedule(refresh + 1, key);
  };

  // The score a game ended with, which its last frame may not show yet.
  auto on_game_over = [&](const Game& game) {
    // The date goes with the score because verify_report looks for a game's row by both.
    recording->game_over(game.field.score, fame_date(pc));
    if (fame_log.is_open())
      fame_log << "{\"game_over\":" << program_start
               << ",\"refresh\":" << backend.refreshes_passed() << ",\"score\":" << game.field.score
               << "}" << std::endl;
  };
  // Where the keys typed into the name begin: the soak's check types the name over again.
  auto on_name_entry = [&](const Game&) {
    if (fame_log.is_open())
      fame_log << "{\"name_entry\":" << program_start
               << ",\"refresh\":" << backend.refreshes_passed() << "}" << std::endl;
  };

  std::string outcome;
  bool error_reported = false;
  try {
    // The count goes up before anything is logged, so the first start is number 1. The trace and
    // fame log lines that follow carry the same number until the next start.
    const int status = run_program(pc, [&](Pc& p) {
      ++program_start;
      if (fame_log.is_open())
        fame_log << "{\"start\":" << program_start << ",\"refresh\":" << backend.refreshes_passed()
                 << ",\"table\":" << fame_file_json(p) << "}" << std::endl;
      run_zorbalon(p, on_frame, on_game_over, on_name_entry);
    });
    // RunRecording::finish compares this string with the end kept in the recording, so its form
    // matters beyond the printout: a run that returns status 0 at refresh 4200 gives "ended 4200
    // 0". Other wording would make a replay of an earlier recording count as ended differently.
    outcome = "ended " + std::to_string(backend.refreshes_passed()) + " " + std::to_string(status);
  } catch (const SimulationStopped& stop) {
    outcome = "stopped " + std::to_string(stop.refresh);
  } catch (const ChildLeftVirtualTime& left) {
    // Returns at once, so no sound, text screen or recording is written for such a run.
    return fail("the checker " + left.what +
                ": stopped, as on the host clock the run would not repeat "
                "(--allow-host-clock lets it go on)");
  } catch (const ErrorReported&) {
    // Unlike the failures around it, this one goes on: the sound, the text screen and the
    // recording are still written, and the report is printed last.
    error_reported = true;
    outcome = "error " + std::to_string(backend.refreshes_passed());
  } catch (const ReplayDiverged& diverged) {
    return fail(recording->diverged(backend.refreshes_passed(), diverged.what()));
  } catch (const std::exception& error) {  // a screenshot or the trace could not be written
    return fail(error.what());
  }

  try {
    if (!options.wav.empty()) {
      // Takes in the sound made since the last refresh callback before the file is written.
      wav.catch_up(pc.speaker(), pc.now_s());
      wav.write(options.wav);
    }
    if (!options.text.empty()) write_text_screen(pc.display(), options.text);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
  // A status from here replaces the usual ending: 2 when the recording cannot be written or the
  // replay ended differently, 0 after a --verify report. Otherwise the outcome line is printed
  // below.
  if (const std::optional<int> status = recording->finish(backend.refreshes_passed(), outcome))
    return *status;
  if (error_reported) {
    std::cout << pc.last_error_report << "\n" << outcome << std::endl;
    return 1;
  }
  std::cout << outcome << std::endl;
  return 0;
}
