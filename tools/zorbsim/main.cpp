// zorbsim: runs the real game headless in a folder, with scripted keys, screenshots, the
// speaker as a WAV and a trace of every frame. Deterministic for a given script, clock and date.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "platform/headless/headless_backend.h"
#include "platform/headless/screenshot.h"
#include "platform/headless/wav_recorder.h"
#include "platform/info_options.h"
#include "platform/pc.h"
#include "shell/state/game.h"
#include "shell/zorbalon.h"
#include "zorbsim/options.h"
#include "zorbsim/script.h"
#include "zorbsim/trace.h"

namespace fs = std::filesystem;

namespace {

struct ErrorReported {};

int fail(const std::string& message) {
  std::cerr << "zorbsim: " << message << "\n";
  return 2;
}

void write_text_screen(const Display& display, const std::string& path) {
  std::ofstream out(path);
  std::array<char, text_columns + 1> buffer{};
  for (int row = 0; row < text_rows; ++row) out << display.row_text(row, buffer) << "\n";
  if (!out) throw std::runtime_error("cannot write " + path);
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
  std::error_code ec;
  if (!fs::is_directory(options.dir, ec)) return fail("no such folder: " + options.dir);
  if (!options.user_dir.empty() && !fs::is_directory(options.user_dir, ec))
    return fail("no such folder: " + options.user_dir);
  for (const std::string& warning : option_warnings(options)) std::cerr << "zorbsim: warning: " << warning << "\n";

  for (const auto& [refresh, path] : options.shots) {
    const fs::path folder = fs::absolute(path).parent_path();
    if (!fs::is_directory(folder, ec)) return fail("cannot write the screenshot " + path + ": no such folder");
  }
  std::vector<ScriptEvent> events;
  if (!options.script.empty()) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in || fs::is_directory(options.script, ec)) return fail("cannot read the script " + options.script);
    std::stringstream text;
    text << in.rdbuf();
    try {
      events = parse_script(text.str());
    } catch (const ScriptError& error) {
      return fail(options.script + " line " + std::to_string(error.line) + ": " + error.message);
    }
  }

  HeadlessBackend backend(options.clock_s, options.date);
  for (const ScriptEvent& event : events) backend.schedule(event.refresh, event.key);
  backend.last_refresh = options.frames;
  backend.realtime = options.realtime;
  Pc pc(backend, ModuleName::zorbalon, fs::absolute(options.user_dir.empty() ? options.dir : options.user_dir));
  if (!options.user_dir.empty()) pc.disk().set_shared_directory(fs::absolute(options.dir));

  std::multimap<uint64_t, std::string> shots(options.shots.begin(), options.shots.end());
  WavRecorder wav;
  std::ofstream trace;
  if (!options.trace.empty()) {
    trace.open(options.trace);
    if (!trace) return fail("cannot write " + options.trace);
  }

  backend.on_refresh = [&](uint64_t refresh) {
    if (!options.wav.empty()) wav.catch_up(pc.speaker(), pc.now_s());
    auto [first, last] = shots.equal_range(refresh);
    for (auto it = first; it != last; ++it) write_png(capture_screen(pc.display()), it->second);
    if (!pc.last_error_report.empty()) throw ErrorReported{};
  };
  auto on_frame = [&](const Game& game) {
    if (trace.is_open()) trace << trace_line(game, backend.refreshes_passed()) << "\n";
  };

  std::string outcome;
  bool error_reported = false;
  try {
    const int status = zorbalon_program(pc, on_frame);
    outcome = "ended " + std::to_string(backend.refreshes_passed()) + " " + std::to_string(status);
  } catch (const SimulationStopped& stop) {
    outcome = "stopped " + std::to_string(stop.refresh);
  } catch (const ErrorReported&) {
    error_reported = true;
    outcome = "error " + std::to_string(backend.refreshes_passed());
  } catch (const std::exception& error) {  // a screenshot or the trace could not be written
    return fail(error.what());
  }

  try {
    if (!options.wav.empty()) {
      wav.catch_up(pc.speaker(), pc.now_s());
      wav.write(options.wav);
    }
    if (!options.text.empty()) write_text_screen(pc.display(), options.text);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
  if (error_reported) {
    std::cout << pc.last_error_report << "\n" << outcome << std::endl;
    return 1;
  }
  std::cout << outcome << std::endl;
  return 0;
}
