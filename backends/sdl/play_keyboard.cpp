/*
 * Switches keyboard grab and text input oppositely; the still empty in_play_ lets the first call
 * through.
 */
#include "backends/sdl/play_keyboard.h"

void PlayKeyboard::follow(bool game_in_play) {
  if (in_play_ == game_in_play) return;
  in_play_ = game_in_play;
  SDL_SetWindowKeyboardGrab(window_, game_in_play ? SDL_TRUE : SDL_FALSE);
  if (game_in_play) {
    SDL_StopTextInput();
  } else {
    SDL_StartTextInput();
  }
}
