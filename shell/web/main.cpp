// zorbalon in a web page. "play" runs the game on the page's clock with its keys and sound,
// as often as the player asks; "simulate" runs it in virtual time with the headless run's
// options and key script, handing the screens it is asked for to the page (the page's test mode).
#include <emscripten.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "seam/errors.h"
#include "backends/headless/headless_backend.h"
#include "backends/headless/headless_options.h"
#include "pc/pc.h"
#include "settings/player_settings.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_backend.h"
#include "backends/web/web_screen.h"
#include "shell/zorbalon.h"
#include "keyscript/script.h"

namespace {

EM_JS(void, zorb_program_ended, (int status), { Module.zorb.programEnded(status); });
// Returns once the player asks to play again.
EM_ASYNC_JS(void, zorb_wait_for_play_again, (), { await Module.zorb.waitForPlayAgain(); });
EM_JS(void, zorb_screen_taken, (int refresh), { Module.zorb.screenTaken(refresh); });
EM_JS(void, zorb_simulation_done, (const char* outcome),
      { Module.zorb.simulationDone(UTF8ToString(outcome)); });

[[noreturn]] void play(const HeadlessOptions& options) {
  for (;;) {
    WebBackend backend(options.clock_s, options.date,
                       options.dir + "/" + std::string(player_settings_file_name));
    Pc pc(backend, ModuleName::zorbalon, options.dir);
    int status = 0;
    {
      WebAudio audio(pc.port().speaker(), backend);
      status = zorbalon_program(pc);
    }
    // The farewell (or the last report) stays on the screen.
    backend.show_now(pc.port());
    zorb_program_ended(status);
    zorb_wait_for_play_again();
  }
}

int simulate(const HeadlessOptions& options) {
  std::vector<ScriptEvent> events;
  if (!options.script.empty()) {
    std::ifstream in(options.script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    events = parse_script(text.str());
  }
  HeadlessBackend backend(options.clock_s, options.date);
  for (const ScriptEvent& event : events) backend.schedule(event.refresh, event.key);
  backend.last_refresh = options.frames;
  Pc pc(backend, ModuleName::zorbalon, options.dir);
  WebScreen screen;
  std::multimap<uint64_t, std::string> shots(options.shots.begin(), options.shots.end());
  // Every refresh is handed over, as in play, so the canvas is built by the same changed
  // boxes; a screenshot reads the canvas. As zorbsim's: the text screen without its cursor.
  backend.on_refresh = [&](uint64_t refresh) {
    screen.show(pc.display(), false);
    if (shots.count(refresh) != 0) zorb_screen_taken(int(refresh));
  };
  std::string outcome;
  try {
    const int status = zorbalon_program(pc);
    outcome = "ended " + std::to_string(backend.refreshes_passed()) + " " + std::to_string(status);
  } catch (const SimulationStopped& stop) {
    outcome = "stopped " + std::to_string(stop.refresh);
  }
  zorb_simulation_done(outcome.c_str());
  return 0;
}

}  // namespace

// For the page's settings panel: the text of a new settings file.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zorb_default_settings() {
  static const std::string text = default_settings_text();
  return text.c_str();
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool simulating = !args.empty() && args.front() == "simulate";
  if (!args.empty()) args.erase(args.begin());
  try {
    const HeadlessOptions options = parse_headless_options(args);
    if (simulating) return simulate(options);
    play(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorbalon: %s\n", error.what());
    zorb_simulation_done((std::string("failed ") + error.what()).c_str());
    return 1;
  } catch (const ScriptError& error) {
    std::fprintf(stderr, "zorbalon: script line %d: %s\n", error.line, error.message.c_str());
    zorb_simulation_done("failed script");
    return 1;
  }
}
