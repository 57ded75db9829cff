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

// Turns the pad's state frame by frame, and the keyboard's keys as they come, into key
// presses and releases. A front end often binds the same keyboard keys to the pad as well
// (Enter to Start): a key the pad and the keyboard both hold goes down once and up once,
// when the last of them lets go.
class MergedKeys {
 public:
  void keyboard(const KeyEvent& key, std::vector<KeyEvent>& out);
  void pad(const PadHeld& now, std::vector<KeyEvent>& out);

 private:
  struct Shared {
    uint8_t scan_code;
    bool extended;
    bool by_keyboard = false, by_pad = false;
  };
  // The keys the pad presses: Alt and Ctrl (right-hand), Space, Enter, Esc.
  Shared shared_[5] = {{scan::alt, true},
                       {scan::ctrl, true},
                       {scan::space, false},
                       {scan::enter, false},
                       {scan::esc, false}};
  void change(Shared& key, bool keyboard, bool down, char character, std::vector<KeyEvent>& out);
};
