// zorbalon: the game on the desktop, in its game folder, in a window.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "platform/errors.h"
#include "platform/game_folder.h"
#include "platform/info_options.h"
#include "platform/pc.h"
#include "platform/picture/refresh_log.h"
#include "platform/picture/terminal_screen.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/zorbalon.h"

namespace {

const char* const help =
    "usage: zorbalon [--version | --help]\n"
    "Plays Zorbalon in a window. Ctrl moves the cannon right, Alt left, Space fires, Esc\n"
    "leaves; F11 toggles full screen, F12 mutes. Started inside a folder that holds the game\n"
    "it plays there, else in the folder of its program file; an installed game keeps the\n"
    "player's files in $XDG_DATA_HOME/zorbalon (~/.local/share/zorbalon).\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto status = answer_info_option(argc, argv, "zorbalon", help)) return *status;
  if (argc > 1) {
    std::fprintf(stderr, "zorbalon: takes no arguments but --version or --help\n");
    return 2;
  }
  try {
    SdlBackend backend;
    const GameFolder folder = choose_game_folder();
    Pc pc(backend, ModuleName::zorbalon, folder.own);
    pc.disk().set_shared_directory(folder.shared);
    auto refresh_log = RefreshLog::from_environment(backend.now_s());
    if (refresh_log) {
      backend.on_refresh = [&](uint64_t refresh, double host_s) {
        refresh_log->shown(pc.display(), refresh, host_s);
      };
    }
    int status = 0;
    {
      // Stops before the machine it plays goes away.
      SdlAudio audio(pc.port().speaker(), backend);
      backend.on_silence = [&audio](bool silent) { audio.set_silenced(silent); };
      backend.on_wait = [&audio] { audio.follow_speaker(); };
      try {
        status = zorbalon_program(pc);
      } catch (const PowerOff&) {
        // The window was closed: the run simply stops, as when the power is cut. Closed on
        // an error report's key wait, the program still ends as having failed.
        status = pc.last_error_report.empty() ? 0 : 1;
      }
    }
    backend.on_silence = nullptr;  // the device is gone
    backend.on_wait = nullptr;
    // The farewell (or the last report) stays above the prompt.
    if (pc.display().mode() == VideoMode::text)
      print_text_screen(pc.display(), stdout, isatty(STDOUT_FILENO));
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorbalon: %s\n", error.what());
    return 1;
  }
}
