// zorbalon: the game on the desktop, in the current directory, in a window.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "platform/errors.h"
#include "platform/pc.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/refresh_log.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/terminal_screen.h"
#include "shell/zorbalon.h"

int main() {
  try {
    SdlBackend backend;
    Pc pc(backend, ModuleName::zorbalon, std::filesystem::current_path());
    auto refresh_log = RefreshLog::from_environment(backend.now_s());
    if (refresh_log) {
      backend.on_refresh = [&](uint64_t refresh, double host_s) { refresh_log->shown(pc.display(), refresh, host_s); };
    }
    int status = 0;
    {
      // Stops before the machine it plays goes away.
      SdlAudio audio(pc.speaker(), backend);
      try {
        status = zorbalon_program(pc);
      } catch (const PowerOff&) {
        // The window was closed: the run simply stops, as when the power is cut. Closed on
        // an error report's key wait, the program still ends as having failed.
        status = pc.last_error_report.empty() ? 0 : 1;
      }
    }
    // The farewell (or the last report) stays above the prompt.
    if (pc.display().mode() == VideoMode::text) print_text_screen(pc.display(), stdout, isatty(STDOUT_FILENO));
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorbalon: %s\n", error.what());
    return 1;
  }
}
