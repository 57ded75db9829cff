// The frame pacing of the real program's backend: the SDL window (any video driver, e.g.
// SDL_VIDEODRIVER=dummy) with its audio device, keys pushed as SDL events:
// bench_sdl_pacing [seconds]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/window_machine.h"
#include "bench_support.h"
#include "pc/pc.h"
#include "seam/errors.h"
#include "shell/zorbalon_machine.h"

namespace {

// Space is the one key told apart. Whatever other scan code the script holds is pushed as Return.
SDL_Scancode host_key(uint8_t scan_code) {
  return scan_code == scan::space ? SDL_SCANCODE_SPACE : SDL_SCANCODE_RETURN;
}

// Forwards each call to a machine it only refers to, so that machine must outlive it. main keeps
// the machine itself because the audio needs its speaker as well.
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
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  const uint64_t refreshes = uint64_t(seconds * Pc::refresh_hz);
  GameFolderCopy folder;
  SdlBackend backend;
  MachineSetup setup;
  setup.own_folder = folder.dir;
  setup.start_time_of_day_s = backend.start_time_of_day_s();
  setup.date = backend.start_date();
  ZorbalonMachine machine(setup);
  SteppedZorbalon stepped(machine);
  SdlAudio audio(machine.speaker(), [&backend] { return backend.paced_now_s(); });
  backend.on_wait = [&audio] { audio.follow_speaker(); };

  const auto keys = play_keys(refreshes);
  size_t next_key = 0;
  std::vector<uint64_t> shown;
  std::vector<double> host;
  shown.reserve(refreshes + 1);
  host.reserve(refreshes + 1);
  // The host time at which each refresh was taken for showing (the drawing follows).
  double play_cpu0 = -1, play_wall0 = 0;
  // The refresh is recorded before the end is tested, so the last one shown still counts in the
  // report. The throw then leaves backend.run and lands in the catch in main.
  backend.on_refresh = [&](uint64_t refresh, double host_s) {
    shown.push_back(refresh);
    host.push_back(host_s);
    if (refresh == play_from_refresh) {
      play_cpu0 = process_cpu_s();
      play_wall0 = host_now_s();
    }
    if (refresh >= refreshes) throw PowerOff{};
    // The keys arrive through SDL's own queue, as a player's would.
    for (; next_key < keys.size() && keys[next_key].refresh <= refresh; ++next_key) {
      // Keys are due at or before this refresh, not exactly on it, so a skipped refresh loses
      // none: if 10 is followed by 13, the keys for 11, 12 and 13 all go in now, in order.
      SDL_Event event{};
      event.type = keys[next_key].key.down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.state = keys[next_key].key.down ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.scancode = host_key(keys[next_key].key.scan_code);
      SDL_PushEvent(&event);
    }
  };
  // Both clocks start after the window, machine and key script are ready, which keeps set-up out
  // of the measured share.
  const double cpu0 = process_cpu_s(), wall0 = host_now_s();
  try {
    backend.run(stepped);
  } catch (const PowerOff&) {
  }
  const double cpu = process_cpu_s() - cpu0, wall = host_now_s() - wall0;
  std::printf("video driver %s, renderer %s, audio %s\n", SDL_GetCurrentVideoDriver(),
              backend.renderer_name(), audio.playing() ? SDL_GetCurrentAudioDriver() : "none");
  PacingReport report = pacing_report(shown, host, cpu, wall);
  // CPU time is never negative, so -1 means play_from_refresh itself was never shown, as in a
  // short run. The share then keeps the report's own default.
  if (play_cpu0 >= 0)
    report.play_cpu_share = (process_cpu_s() - play_cpu0) / (host_now_s() - play_wall0);
  print_pacing_report("SDL backend", report);
  return 0;
}
