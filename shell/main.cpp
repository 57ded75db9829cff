// zorbalon: the game on the desktop, in its game folder, in a window.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "backends/picture/refresh_log.h"
#include "backends/picture/terminal_screen.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/window_machine.h"
#include "backends/sdl/window_recording.h"
#include "dos/dos_disk.h"
#include "dos/game_folder.h"
#include "halloffame/fame_records.h"
#include "host/host_files.h"
#include "host/host_services.h"
#include "host/info_options.h"
#include "pc/pc.h"
#include "seam/errors.h"
#include "settings/player_settings_file.h"
#include "shell/zorbalon_machine.h"

namespace fs = std::filesystem;

namespace {

const char* const help =
    "usage: zorbalon [--scale N] [--fullscreen | --window] [--scaling sharp|integer]\n"
    "       zorbalon --version | --help\n"
    "Plays Zorbalon in a window. Ctrl moves the cannon right, Alt left, Space fires, Esc\n"
    "leaves; Pause (or P in play) pauses, F11 toggles full screen, F12 mutes. Started inside\n"
    "a folder that holds the game it plays there, else in the folder of its program file; an\n"
    "installed game keeps the player's files in $XDG_DATA_HOME/zorbalon\n"
    "(~/.local/share/zorbalon).\n"
    "  --scale N       opens the window at N x 320 x 240 (N from 1 to 10)\n"
    "  --fullscreen    opens it full screen; --window opens a window\n"
    "  --scaling MODE  sharp: the 4:3 picture at any size; integer: whole multiples of\n"
    "                  the game's pixels only, with black borders\n"
    "The options are remembered in zorbalon.cfg in the player's folder, which also holds\n"
    "keys of the player's own for play (the file says how).\n";

// The hall-of-fame file as the game will find it at power-on.
std::optional<std::string> fame_table_at_power_on(const GameFolder& folder) {
  DosDisk disk(folder.own);
  disk.set_shared_directory(folder.shared);
  const std::optional<fs::path> path = disk.find(fame_file_name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entry a game that reached the name entry made: its row of the table as saved, found by
// the game's score and today's date (the lowest such row: a new row goes below equal ones).
WindowRecording::FameEntry fame_entry_of(Pc& pc, int score) {
  WindowRecording::FameEntry entry{fame_date(pc), score, "entry"};
  const FameTable table = read_fame_file(pc);
  const auto score_text = fame_score_text(fame_score(score));
  for (int row = 1; row < fame_rows + 1; ++row) {
    const FameRecord& record = table[size_t(row)];
    if (record.score_text == score_text && field_text(record.date) == entry.date) {
      entry.name = std::string(field_text(record.name));
    }
  }
  return entry;
}

// The window's loop steps the game's machine.
class SteppedZorbalon final : public WindowMachine {
 public:
  explicit SteppedZorbalon(ZorbalonMachine& machine) : machine_(machine) {}
  void step(std::span<const KeyEvent> keys) override { machine_.step(keys); }
  uint64_t refresh() const override { return machine_.refresh(); }
  bool ended() const override { return machine_.ended(); }
  MachinePort& port() override { return machine_.port(); }

 private:
  ZorbalonMachine& machine_;
};

}  // namespace

int main(int argc, char** argv) {
  if (auto status = answer_info_option(argc, argv, "zorbalon", help)) return *status;
  const auto options = read_window_options(argc, argv);
  if (const auto* refusal = std::get_if<std::string>(&options)) {
    std::fprintf(stderr, "zorbalon: %s\n", refusal->c_str());
    return 2;
  }
  try {
    // The settings are read before the window opens, and written once it has.
    const GameFolder folder = choose_game_folder();
    const fs::path settings_file = folder.own / std::string(player_settings_file_name);
    const LoadedSettings loaded =
        load_player_settings(settings_file, std::get<WindowChoices>(options));
    for (const std::string& message : loaded.messages)
      std::fprintf(stderr, "zorbalon: %s\n", message.c_str());
    SdlBackend backend(loaded.settings);
    for (const std::string& line : folder.notice)
      std::fprintf(stderr, "zorbalon: %s\n", line.c_str());
    if (loaded.text_to_save) {
      PosixHostFiles files;
      if (auto refusal = save_settings_file(settings_file, *loaded.text_to_save, files))
        std::fprintf(stderr, "zorbalon: %s\n", refusal->c_str());
    }
    const std::unique_ptr<HostServices> host = make_host_services();
    WindowRecording recording(backend, folder.own, folder.shared, fame_table_at_power_on(folder),
                              *host);
    MachineSetup setup;
    setup.own_folder = folder.own;
    setup.shared_folder = folder.shared;
    setup.start_time_of_day_s = backend.start_time_of_day_s();
    setup.date = backend.start_date();
    setup.start_notice = folder.notice;
    setup.host = &recording.host_services();
    setup.on_restart = [&recording](Pc& pc, std::optional<int> fame_score) {
      std::optional<WindowRecording::FameEntry> entry;
      if (fame_score) entry = fame_entry_of(pc, *fame_score);
      recording.game_restarts(std::move(entry));
    };
    ZorbalonMachine machine(setup);
    SteppedZorbalon stepped(machine);
    recording.watch_error_report(machine.last_error_report());
    auto refresh_log = RefreshLog::from_environment(backend.paced_now_s());
    if (refresh_log) {
      backend.on_refresh = [&](uint64_t refresh, double host_s) {
        refresh_log->shown(machine.display(), refresh, host_s);
      };
    }
    int status = 0;
    {
      // Stops before the machine it plays goes away.
      SdlAudio audio(machine.speaker(), [&backend] { return backend.paced_now_s(); });
      backend.on_silence = [&audio](bool silent) { audio.set_silenced(silent); };
      backend.on_wait = [&audio] { audio.follow_speaker(); };
      try {
        backend.run(stepped);
        status = machine.exit_status();
        recording.program_ends("ended " + std::to_string(backend.refreshes_passed()) + " " +
                               std::to_string(status));
      } catch (const PowerOff&) {
        // The window was closed: the run simply stops, as when the power is cut. Closed on
        // an error report's key wait, the program still ends as having failed.
        status = machine.last_error_report().empty() ? 0 : 1;
        recording.program_ends("stopped " + std::to_string(backend.refreshes_passed()));
      }
    }
    backend.on_silence = nullptr;  // the device is gone
    backend.on_wait = nullptr;
    // The farewell (or the last report) stays above the prompt.
    if (machine.display().mode() == VideoMode::text)
      print_text_screen(machine.display(), stdout, isatty(STDOUT_FILENO));
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorbalon: %s\n", error.what());
    return 1;
  }
}
