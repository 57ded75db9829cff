#pragma once
// The host's keys as PC scan codes (set 1), so the game works on any keyboard layout:
// it sees the key's position, and the layout only decides the character it types.
#include <SDL.h>

#include <optional>

#include "devices/keyboard.h"

// The PC key at this host position, with the E0 flag for the grey keys and the right-hand
// Ctrl and Alt; nothing for keys a PC keyboard does not have.
struct PcKey {
  uint8_t scan_code = 0;
  bool extended = false;
};
std::optional<PcKey> pc_key_for(SDL_Scancode scancode);

// A key going down or up, with the character the host layout gives it (ASCII 32-126, or 0).
std::optional<KeyEvent> key_event_for(SDL_Scancode scancode, bool down);

// The layout's shifted character of a key pressed with Shift alone, from the text the host
// typed for it (the event right after the key in the queue, while text input is on); 0 when
// there is none, or when Caps Lock, Ctrl, Alt or AltGr changed what the host typed.
char shifted_character_typed(const SDL_KeyboardEvent& key);
