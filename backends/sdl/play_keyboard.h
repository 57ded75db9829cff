#pragma once
// While a game is being played the window takes the keyboard from the desktop, whose
// shortcuts would steal the game's own keys (Alt+Space, move left and fire, opens the
// window menu on most desktops), and text input is off, so no input method sees the keys.
// On every other screen the desktop has its shortcuts back and the keys bring the layout's
// shifted characters. SDL itself lets go of the grab while the window has no focus.
#include <SDL.h>

#include <optional>

class PlayKeyboard {
 public:
  explicit PlayKeyboard(SDL_Window* window) : window_(window) { follow(false); }
  // Called as the game goes in and out of play; does nothing while that stays the same.
  void follow(bool game_in_play);

 private:
  SDL_Window* window_;
  std::optional<bool> in_play_;
};
