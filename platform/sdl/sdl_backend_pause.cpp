// The window's pause: while another window has the focus the machine stands still, its
// clock stopped, so no timer slot, bomb or ship moves on; the window shows the screen
// dimmed with a caption (drawn into a copy, never into the game's screen memory).
#include <SDL.h>

#include "platform/machine_port.h"
#include "platform/picture/pause_picture.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_screen.h"

void SdlBackend::hold_while_paused(MachinePort& machine) {
  clock_.pause(host_s());
  tell_silence();
  draw_pause_picture(machine.display(), *pause_picture_);
  screen_->invalidate();
  while (focus_lost_) {
    screen_->show(*pause_picture_, shown_refresh_);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100))
      handle(machine, event);  // a close still ends the program
  }
  // Whatever the keys did meanwhile, none of them is held now.
  machine.release_all_keys();
  clock_.resume(host_s());
  tell_silence();
  screen_->invalidate();
}

void SdlBackend::tell_silence() const {
  if (on_silence) on_silence(muted_ || clock_.paused());
}
