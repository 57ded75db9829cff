// zorbalon in a web page. "play" steps the game from the page's timer, one display refresh
// for each that is due by the page's clock, with its keys and sound, as often as the player
// asks; "simulate" steps it as fast as it goes with the headless run's options and key
// script, handing the screens it is asked for to the page (the page's test mode). Nothing
// waits inside the module: the page calls in and it returns.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_options.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_backend.h"
#include "backends/web/web_screen.h"
#include "checker/in_process_tallyr.h"
#include "host/host_files.h"
#include "host/host_services.h"
#include "keyscript/script.h"
#include "pc/machine_port.h"
#include "pc/pc.h"
#include "seam/errors.h"
#include "settings/player_settings.h"
#include "shell/zorbalon_machine.h"

namespace {

EM_JS(void, zorb_program_ended, (int status), { Module.zorb.programEnded(status); });
EM_JS(void, zorb_playing, (void* play), { Module.zorb.playing(play); });
EM_JS(void, zorb_screen_taken, (int refresh), { Module.zorb.screenTaken(refresh); });
// A file or folder made durable: the page writes its file system to the browser's storage.
EM_JS(void, zorb_persist, (), { Module.zorb.persist(); });
EM_JS(void, zorb_simulation_done, (const char* outcome),
      { Module.zorb.simulationDone(UTF8ToString(outcome)); });

std::string read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page's file system lives in memory: what is made durable is stored in the browser's
// storage too, in the order it was asked for.
class PageHostFiles : public PosixHostFiles {
 public:
  int fsync(int fd) override {
    const int result = PosixHostFiles::fsync(fd);
    zorb_persist();
    return result;
  }
  int sync_folder(int folder) override {
    const int result = PosixHostFiles::sync_folder(folder);
    zorb_persist();
    return result;
  }
};

// The page starts no processes: the checker's program file is its table of sums (the build's
// sums of the module that runs and of the support files), run in-process on that table, and
// saved with the machine while it runs.
class PageHostServices : public HostServices {
 public:
  HostFiles& files() override { return files_; }

  std::unique_ptr<ChildProgram> start_program(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& folder,
                                              const std::vector<std::string>& environment,
                                              bool) override {
    std::string name = program.filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    if (name != "TALLYR.EXE") raise_error(illegal_function_call);
    std::optional<std::vector<int32_t>> table = checker_table_from_text(read_whole_file(program));
    if (!table) raise_error(illegal_function_call);
    return start_in_process_tallyr({.table = std::move(*table), .game_file = {}}, folder,
                                   arguments, environment);
  }
  // A checker saved with the machine goes on from the saved table, whatever the file holds now.
  std::unique_ptr<ChildProgram> resume_program(const std::filesystem::path&,
                                               const std::filesystem::path& folder,
                                               const std::vector<std::string>& environment,
                                               ByteReader& saved) override {
    return resume_in_process_tallyr({}, folder, environment, saved);
  }

 private:
  PageHostFiles files_;
};

MachineSetup machine_setup(const HeadlessOptions& options, HostServices& host) {
  MachineSetup setup;
  setup.own_folder = options.dir;
  setup.start_time_of_day_s = options.clock_s;
  setup.date = options.date;
  setup.host = &host;
  return setup;
}

// A game played on the page's clock. Machine time runs with the page's, from the moment the
// machine was switched on; a page too late for the refreshes due steps at most a bounded
// number at once and lets the rest go, as a paused clock does.
class PagePlay {
 public:
  PagePlay(const HeadlessOptions& options, double page_ms)
      : options_(options), backend_(options.dir + "/" + std::string(player_settings_file_name)) {
    power_on(page_ms);
  }

  // Steps the refreshes due by `page_ms`, at most `most_steps`; the page time of the next
  // refresh, or -1 once the program has ended.
  double step_to(double page_ms, int most_steps) {
    if (machine_->ended()) return -1;
    const bool paused = backend_.deliver_keys(machine_->port());
    const uint64_t due = machine_->port().refresh_index(machine_s(page_ms));
    if (!paused) {
      if (due > machine_->refresh() + uint64_t(most_steps)) {
        const uint64_t dropped = due - machine_->refresh() - uint64_t(most_steps);
        start_ms_ += (machine_->port().refresh_time_s(due) -
                      machine_->port().refresh_time_s(due - dropped)) *
                     1000.0;
      }
      bool stepped = false;
      for (int i = 0;
           i < most_steps && !machine_->ended() &&
           machine_->port().refresh_time_s(machine_->refresh() + 1) <= machine_s(page_ms);
           ++i) {
        machine_->step({});
        stepped = true;
      }
      if (stepped) backend_.refresh_reached(machine_->port(), machine_->refresh());
    }
    if (machine_->ended()) {
      // The farewell (or the last report) stays on the screen.
      backend_.show_now(machine_->port());
      audio_.reset();
      zorb_program_ended(machine_->exit_status());
      return -1;
    }
    return start_ms_ + machine_->port().refresh_time_s(machine_->refresh() + 1) * 1000.0;
  }

  void play_again(double page_ms) { power_on(page_ms); }

 private:
  void power_on(double page_ms) {
    audio_.reset();
    machine_.reset();
    start_ms_ = page_ms;
    machine_ = std::make_unique<ZorbalonMachine>(machine_setup(options_, host_));
    audio_ = std::make_unique<WebAudio>(machine_->speaker(), [this] { return audio_now_s(); });
    backend_.show_now(machine_->port());
  }
  double machine_s(double page_ms) const { return (page_ms - start_ms_) / 1000.0; }
  // The speaker plays what the steps have queued, up to the refresh the machine stands at.
  double audio_now_s() const { return machine_->port().refresh_time_s(machine_->refresh()); }

  HeadlessOptions options_;
  PageHostServices host_;
  WebBackend backend_;
  std::unique_ptr<ZorbalonMachine> machine_;
  std::unique_ptr<WebAudio> audio_;
  double start_ms_ = 0;
};

std::string simulate(const HeadlessOptions& options) {
  std::vector<ScriptEvent> events;
  if (!options.script.empty()) events = parse_script(read_whole_file(options.script));
  std::map<uint64_t, std::vector<KeyEvent>> keys;
  for (const ScriptEvent& event : events) keys[event.refresh].push_back(event.key);
  PageHostServices host;
  ZorbalonMachine machine(machine_setup(options, host));
  WebScreen screen;
  std::multimap<uint64_t, std::string> shots(options.shots.begin(), options.shots.end());
  const std::vector<KeyEvent> none;
  // Every refresh is handed over, as in play, so the canvas is built by the same changed
  // boxes; a screenshot reads the canvas. As zorbsim's: the text screen without its cursor.
  while (machine.refresh() < options.frames) {
    const auto found = keys.find(machine.refresh());
    machine.step(found == keys.end() ? none : found->second);
    screen.show(machine.display(), false);
    if (shots.count(machine.refresh()) != 0) zorb_screen_taken(int(machine.refresh()));
    if (machine.ended())
      return "ended " + std::to_string(machine.refresh()) + " " +
             std::to_string(machine.exit_status());
  }
  return "stopped " + std::to_string(machine.refresh());
}

}  // namespace

// For the page's settings panel: the text of a new settings file.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zorb_default_settings() {
  static const std::string text = default_settings_text();
  return text.c_str();
}

// The page's timer: see PagePlay::step_to.
extern "C" EMSCRIPTEN_KEEPALIVE double zorb_step(PagePlay* play, double page_ms, int most_steps) {
  try {
    return play->step_to(page_ms, most_steps);
  } catch (const std::exception& error) {
    // The machine cannot go on: the page says the game has ended rather than stand still.
    std::fprintf(stderr, "zorbalon: %s\n", error.what());
    zorb_program_ended(1);
    return -1;
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void zorb_play_again(PagePlay* play, double page_ms) {
  play->play_again(page_ms);
}

// play|simulate, the headless run's options, and for play the page's time now (--at MS).
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool simulating = !args.empty() && args.front() == "simulate";
  if (!args.empty()) args.erase(args.begin());
  double page_ms = 0;
  if (args.size() >= 2 && args[args.size() - 2] == "--at") {
    page_ms = std::stod(args.back());
    args.resize(args.size() - 2);
  }
  try {
    const HeadlessOptions options = parse_headless_options(args);
    if (simulating) {
      zorb_simulation_done(simulate(options).c_str());
      return 0;
    }
    // The play lives on after main returns, for as long as the page calls it.
    zorb_playing(new PagePlay(options, page_ms));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorbalon: %s\n", error.what());
    zorb_simulation_done((std::string("failed ") + error.what()).c_str());
    return 1;
  } catch (const ScriptError& error) {
    std::fprintf(stderr, "zorbalon: script line %d: %s\n", error.line, error.message.c_str());
    zorb_simulation_done("failed script");
    return 1;
  }
  return 0;
}
