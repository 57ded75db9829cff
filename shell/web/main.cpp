// zorbalon in a web page. "play" steps the game from the page's timer, one display refresh
// for each that is due by the page's clock, with its keys and sound, as often as the player
// asks, and records every game (page_recording.h); "simulate" steps it as fast as it goes
// with the headless run's options and a key script or a recording (--replay FILE), handing
// the screens it is asked for to the page (the page's test mode). Nothing waits inside the
// module: the page calls in and it returns.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_options.h"
#include "backends/headless/input_schedule.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_backend.h"
#include "backends/web/web_screen.h"
#include "checker/in_process_tallyr.h"
#include "host/host_files.h"
#include "host/host_services.h"
#include "keyscript/script.h"
#include "page_recording.h"
#include "pc/machine_port.h"
#include "pc/pc.h"
#include "recording/fame_files.h"
#include "recording/game_files.h"
#include "recording/replay_host_services.h"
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
// A game's recording kept, as `file` within the folder (what "Download the last recording"
// gives); the folder then goes to the browser's storage.
EM_JS(void, zorb_recording_kept, (const char* file),
      { Module.zorb.recordingKept(UTF8ToString(file)); });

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
    return start_in_process_tallyr({.table = std::move(*table), .game_file = {}}, folder, arguments,
                                   environment);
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
    backend_.on_input = [this](const MachineInput& input) { recording_->input(input); };
    for (const auto& shot : options.shots) shots_.insert(shot.first);
    power_on(page_ms);
  }

  // Steps the refreshes due by `page_ms`, at most `most_steps`; the page time of the next
  // refresh, or -1 once the program has ended.
  double step_to(double page_ms, int most_steps) {
    if (machine_->ended()) return -1;
    const bool paused = backend_.deliver_keys(machine_->port(), machine_->refresh());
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
        if (std::exchange(restarted_, false)) {
          recording_->game_restarts(machine_->refresh());
          told_kept();
        }
        // A test's screenshot: this refresh is shown as it is.
        if (shots_.count(machine_->refresh()) != 0) break;
      }
      if (stepped) {
        backend_.refresh_reached(machine_->port(), machine_->refresh());
        if (shots_.count(machine_->refresh()) != 0) zorb_screen_taken(int(machine_->refresh()));
      }
    }
    if (machine_->ended()) {
      const uint64_t refresh = machine_->refresh();
      recording_->program_ends(refresh, "ended " + std::to_string(refresh) + " " +
                                            std::to_string(machine_->exit_status()));
      told_kept();
      // The farewell (or the last report) stays on the screen.
      backend_.show_now(machine_->port());
      audio_.reset();
      zorb_program_ended(machine_->exit_status());
      return -1;
    }
    return start_ms_ + machine_->port().refresh_time_s(machine_->refresh() + 1) * 1000.0;
  }

  void play_again(double page_ms) { power_on(page_ms); }

  // The page goes away: a game under way keeps its recording so far.
  void keep_recording() {
    if (machine_->ended()) return;
    recording_->keep_so_far(machine_->refresh());
    told_kept();
  }

 private:
  void power_on(double page_ms) {
    audio_.reset();
    machine_.reset();
    start_ms_ = page_ms;
    // Numbered on from the games before, so that a play again keeps theirs.
    const int game_number = recording_ ? recording_->next_game_number() + 1 : 1;
    recording_.reset();
    recording_ = std::make_unique<PageRecording>(options_.dir, options_.clock_s, options_.date,
                                                 host_, game_number);
    MachineSetup setup = machine_setup(options_, recording_->host_services());
    setup.on_restart = [this](Pc&, std::optional<int>) { restarted_ = true; };
    machine_ = std::make_unique<ZorbalonMachine>(setup);
    audio_ = std::make_unique<WebAudio>(machine_->speaker(), [this] { return audio_now_s(); });
    backend_.show_now(machine_->port());
  }
  double machine_s(double page_ms) const { return (page_ms - start_ms_) / 1000.0; }
  void told_kept() {
    if (recording_->last_kept().empty()) return;
    zorb_recording_kept(recording_->last_kept().c_str());
    zorb_persist();
  }
  // The speaker plays what the steps have queued, up to the refresh the machine stands at.
  double audio_now_s() const { return machine_->port().refresh_time_s(machine_->refresh()); }

  HeadlessOptions options_;
  PageHostServices host_;
  WebBackend backend_;
  std::unique_ptr<PageRecording> recording_;  // outlives the machine, which runs on its host
  std::unique_ptr<ZorbalonMachine> machine_;
  std::unique_ptr<WebAudio> audio_;
  std::set<uint64_t> shots_;
  bool restarted_ = false;
  double start_ms_ = 0;
};

// A replay plays in a folder of its own, never the player's: the page's game files, with
// the recording's hall of fame at power-on.
constexpr const char* replay_folder = "/replay";

// The recording in `file` set up to replay on the page's game files: the options take its
// clock, date and length, and its folder. Throws RecordingError with the reason.
Recording prepare_replay(const std::string& file, HeadlessOptions& options) {
  Recording recording = read_recording(read_whole_file(file));
  if (recording.header.checker_on_host_clock)
    throw RecordingError("its checker went by the host clock, so it cannot be replayed exactly");
  namespace fs = std::filesystem;
  fs::remove_all(replay_folder);
  fs::create_directory(replay_folder);
  // The files the machine reads and the two programs; nothing of the player's.
  for (const fs::directory_entry& entry : fs::directory_iterator(options.dir)) {
    std::string name = entry.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    const std::string extension = name.substr(std::min(name.size(), name.rfind('.')));
    const bool wanted = extension == ".IMG" || extension == ".PAL" || extension == ".FNT" ||
                        name == "ZORBALON.EXE" || name == "TALLYR.EXE";
    if (wanted && entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(replay_folder) / entry.path().filename());
  }
  const std::string difference =
      game_files_difference(recording.header.game_files, game_file_sums(replay_folder));
  if (!difference.empty())
    throw RecordingError("it was recorded on other game files than the page's: " + difference);
  if (recording.fame_table) {
    std::ofstream table(fs::path(replay_folder) / "zorbfame.scr", std::ios::binary);
    table << *recording.fame_table;
  }
  // Its backup and the entries kept for later, as the recorded game found them.
  lay_out_fame_files(recording.fame_files, replay_folder);
  options.dir = replay_folder;
  options.clock_s = clock_seconds(recording.header.start_clock_cs);
  options.date = recording.header.start_date;
  options.frames = recording.header.last_refresh;
  return recording;
}

// A key script's run, or a recording's replay (its end compared with the recorded one).
std::string simulate(HeadlessOptions options, const std::string& replay_file) {
  std::optional<Recording> recording;
  std::vector<MachineInput> inputs;
  if (!replay_file.empty()) {
    try {
      recording = prepare_replay(replay_file, options);
    } catch (const RecordingError& error) {
      return std::string("failed ") + replay_file + ": " + error.what();
    }
    inputs = recording->inputs;
  } else if (!options.script.empty()) {
    for (const ScriptEvent& event : parse_script(read_whole_file(options.script)))
      inputs.push_back({event.refresh, MachineInputKind::key, event.key});
  }
  // Scripts and recordings come in refresh order; an input of a refresh passed is dropped.
  std::stable_sort(inputs.begin(), inputs.end(), [](const MachineInput& a, const MachineInput& b) {
    return a.refresh < b.refresh;
  });
  PageHostServices page_host;
  std::unique_ptr<HostServices> replay_host;
  if (recording) replay_host = std::make_unique<ReplayHostServices>(*recording, page_host);
  ZorbalonMachine machine(machine_setup(options, replay_host ? *replay_host : page_host));
  WebScreen screen;
  std::multimap<uint64_t, std::string> shots(options.shots.begin(), options.shots.end());
  size_t next_input = 0;
  std::string outcome;
  // Every refresh is handed over, as in play, so the canvas is built by the same changed
  // boxes; a screenshot reads the canvas. As zorbsim's: the text screen without its cursor.
  // As zorbsim runs: the inputs of the last refresh enter too, and the programs run on from
  // it until they wait past the next (a window's game saves its entry there at the restart).
  try {
    while (outcome.empty()) {
      const uint64_t refresh = machine.refresh();
      while (next_input < inputs.size() && inputs[next_input].refresh <= refresh) {
        const MachineInput& input = inputs[next_input++];
        if (input.refresh == refresh) deliver_input(machine.port(), input);
      }
      machine.run_refresh({});
      if (machine.ended()) {
        outcome = "ended " + std::to_string(refresh) + " " + std::to_string(machine.exit_status());
      } else if (refresh >= options.frames) {
        outcome = "stopped " + std::to_string(refresh);
      } else {
        machine.finish_refresh();
        screen.show(machine.display(), false);
        if (shots.count(machine.refresh()) != 0) zorb_screen_taken(int(machine.refresh()));
      }
    }
  } catch (const RecordingError& diverged) {
    return "failed " + replay_file + ": at refresh " + std::to_string(machine.refresh()) + ", " +
           diverged.what();
  }
  if (recording && outcome != recording->header.end)
    return "failed " + replay_file + ": the replay ended \"" + outcome +
           "\", and the recorded run \"" + recording->header.end + "\"";
  return outcome;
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

// The page is going away (closed, reloaded, left).
extern "C" EMSCRIPTEN_KEEPALIVE void zorb_keep_recording(PagePlay* play) {
  try {
    play->keep_recording();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorbalon: %s\n", error.what());
  }
}

// The value of a trailing `option VALUE` of the arguments, taken out of them.
std::string take_last_option(std::vector<std::string>& args, std::string_view option) {
  if (args.size() < 2 || args[args.size() - 2] != option) return {};
  std::string value = args.back();
  args.resize(args.size() - 2);
  return value;
}

// play|simulate, the headless run's options, for simulate a recording to replay
// (--replay FILE) and for play the page's time now (--at MS).
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool simulating = !args.empty() && args.front() == "simulate";
  if (!args.empty()) args.erase(args.begin());
  const std::string page_at = take_last_option(args, "--at");
  const double page_ms = page_at.empty() ? 0 : std::stod(page_at);
  const std::string replay_file = take_last_option(args, "--replay");
  try {
    const HeadlessOptions options = parse_headless_options(args);
    if (simulating) {
      zorb_simulation_done(simulate(options, replay_file).c_str());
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
