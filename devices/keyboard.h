#pragma once
// The keyboard side of the virtual PC: scan codes in, BIOS key entries and shift flags out.
// The BIOS rules live here so that every backend types the same codes.
#include <cstdint>
#include <optional>
#include <string_view>

#include "devices/memory.h"

// PC scan codes (set 1) of the keys the programs care about.
namespace scan {
constexpr uint8_t esc = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, ctrl = 0x1D,
                  left_shift = 0x2A, right_shift = 0x36, alt = 0x38, space = 0x39, caps_lock = 0x3A,
                  f1 = 0x3B, f10 = 0x44, num_lock = 0x45, scroll_lock = 0x46, home = 0x47,
                  up = 0x48, page_up = 0x49, left = 0x4B, right = 0x4D, end = 0x4F, down = 0x50,
                  page_down = 0x51, insert = 0x52, del = 0x53, f11 = 0x57, f12 = 0x58, p = 0x19;
// The Pause key, which a PC sends as a sequence of its own (E1 1D 45): here the NumLock
// code marked extended. It pauses the game and never reaches the machine.
constexpr uint8_t pause = 0x45;
}

// One physical key going down or up. `extended` marks the grey keys and the right-hand
// Ctrl and Alt (the E0 prefix on a PC). `layout_character` is what the host's layout
// types for this key alone and `layout_shifted` what it types with Shift (ASCII 32-126),
// each 0 when the host gives none; Shift and Caps Lock choose between them here, as the
// BIOS did.
struct KeyEvent {
  uint8_t scan_code = 0;
  bool extended = false;
  bool down = true;
  char layout_character = 0;
  char layout_shifted = 0;
};

// The US layout, unshifted and shifted, for keys whose host character is unknown.
char us_character(uint8_t scan_code, bool shifted);
// The key (and whether Shift is needed) that types an ASCII character on the US layout.
std::optional<std::pair<uint8_t, bool>> us_key_for(char character);

// A BIOS key-ring pointer: an even offset within the ring.
bool is_key_ring_slot(uint16_t offset);

class Keyboard {
 public:
  // Typematic defaults at power-on: 500 ms, then 10.9 a second.
  void reset();

  // A key event at machine time now_s: shift flags kept current, an entry appended at the tail.
  void event(const KeyEvent& key, double now_s, Memory& memory);
  // Repeats of the held key up to now_s, at the typematic rate.
  void advance(double now_s, Memory& memory);
  // Focus lost: every held key is released, so no modifier stays down by itself.
  void release_all(Memory& memory);
  // Port 0x60: 0xF3 then the rate byte sets delay and rate; other bytes are ignored.
  void out_port(uint8_t value);

  double repeat_delay_s() const { return repeat_delay_s_; }
  double repeat_interval_s() const { return repeat_interval_s_; }

  // Appends one (character, scan) entry at the ring's tail; dropped when the ring is full.
  static bool append_entry(Memory& memory, uint8_t character, uint8_t scan_code);
  // Takes the entry at the head, if any.
  static std::optional<std::pair<uint8_t, uint8_t>> take_entry(Memory& memory);

  // The typematic settings, the held keys and the repeat; load is for a fresh keyboard, in
  // a machine whose clock reads now_s.
  void save(ByteWriter& out) const;
  void load(ByteReader& in, double now_s);

 private:
  std::optional<std::pair<uint8_t, uint8_t>> bios_entry(const KeyEvent& key, bool caps_lock) const;
  void update_flags(Memory& memory) const;

  bool awaiting_rate_ = false;
  double repeat_delay_s_ = 0.5;
  double repeat_interval_s_ = 1.0 / 10.9;
  // Modifier state: left and right apart, so releasing one keeps the other's bit.
  bool left_ctrl_ = false, right_ctrl_ = false, left_alt_ = false, right_alt_ = false,
       left_shift_ = false, right_shift_ = false;
  // Caps Lock itself is down: its state toggles once a press, in the flag byte.
  bool caps_lock_held_ = false;
  // The held key that repeats (the last one pressed, as on a PC).
  std::optional<KeyEvent> held_;
  double next_repeat_s_ = 0;
};
