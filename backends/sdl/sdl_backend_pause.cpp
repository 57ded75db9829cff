// The window's pause: while another window has the focus, or the player has paused, the
// machine stands still, its clock stopped, so no timer slot, bomb or ship moves on; the
// window shows the screen dimmed with a caption (drawn into a copy, never into the game's
// screen memory) that says how to go on.
#include <SDL.h>

#include <optional>

#include "pc/machine_port.h"
#include "backends/picture/pause_picture.h"
#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/sdl_screen.h"

void SdlBackend::hold_while_paused(MachinePort& machine) {
  clock_.pause(host_s());
  tell_silence();
  std::optional<PauseCause> shown;
  while (pausing()) {
    // The focus comes first: a click on the window is what the player must do first.
    const PauseCause cause = focus_lost_ ? PauseCause::focus : PauseCause::key;
    if (cause != shown) {
      draw_pause_picture(machine.display(), *pause_picture_, cause);
      screen_->invalidate();
      shown = cause;
    }
    screen_->show(*pause_picture_, shown_refresh_);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100)) handle(event);  // a close still ends the program
  }
  // Whatever the keys did meanwhile, none of them is held now.
  release_all();
  clock_.resume(host_s());
  tell_silence();
  screen_->invalidate();
}

void SdlBackend::tell_silence() const {
  if (on_silence) on_silence(muted_ || clock_.paused());
}
