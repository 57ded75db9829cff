#pragma once
// What a libretro front end's input means to the machine: its keyboard's keys as PC scan
// codes, and the RetroPad as the window's gamepad is mapped (d-pad or left stick Alt and
// Ctrl, A and B Space, Start Enter, Select Esc), turned into key changes once a frame.
#include <cstdint>
#include <optional>
#include <vector>

#include "devices/keyboard.h"

// A front end's key code (RETROK_*) as the PC key at the same place; none for keys a PC
// keyboard lacks.
std::optional<KeyEvent> retro_key_event(unsigned retro_key, bool down, uint32_t character);

// The pad's buttons as held this frame.
struct PadHeld {
  bool left = false, right = false, fire = false, start = false, select = false;
  bool operator==(const PadHeld&) const = default;
};

// Turns the pad's state frame by frame into key presses and releases.
class PadKeys {
 public:
  void follow(const PadHeld& now, std::vector<KeyEvent>& out);
  // Every held key let go (the game unloaded or reset).
  void release_all(std::vector<KeyEvent>& out) { follow(PadHeld{}, out); }

 private:
  PadHeld held_;
};
