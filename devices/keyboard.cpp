#include "devices/keyboard.h"

#include <array>
#include <cctype>

namespace {

using namespace std::string_view_literals;

// The US layout by scan code: unshifted, then shifted.
// clang-format off
constexpr std::string_view us_plain =
    "\0\0" "1234567890-=" "\0\0" "qwertyuiop[]" "\0\0" "asdfghjkl;'`" "\0\\" "zxcvbnm,./"sv;
constexpr std::string_view us_shifted =
    "\0\0" "!@#$%^&*()_+" "\0\0" "QWERTYUIOP{}" "\0\0" "ASDFGHJKL:\"~" "\0|" "ZXCVBNM<>?"sv;
// clang-format on

bool is_modifier(uint8_t scan_code) {
  return scan_code == scan::ctrl || scan_code == scan::alt || scan_code == scan::left_shift ||
         scan_code == scan::right_shift || scan_code == scan::caps_lock ||
         scan_code == scan::num_lock || scan_code == scan::scroll_lock;
}

constexpr uint8_t caps_lock_on = 0x40;  // in the shift-flag byte

bool printable(char c) { return c >= 32 && c <= 126; }

// What a key types alone and with Shift: the host layout's characters where it gives them,
// else the US layout's. A key whose shifted character the host does not tell shifts as a
// letter does, or as the US key at its place when it types the same alone, or not at all;
// one whose plain character it does not tell types the US one.
struct KeyCharacters {
  char plain = 0, shifted = 0;
  bool letter() const { return plain >= 'a' && plain <= 'z'; }
};

KeyCharacters characters_of(const KeyEvent& key) {
  const uint8_t s = key.scan_code;
  if (!printable(key.layout_character)) {
    // A host may tell only what the key typed with Shift (a browser, while Shift is held).
    const char shifted = printable(key.layout_shifted) ? key.layout_shifted : us_character(s, true);
    return {us_character(s, false), shifted};
  }
  const KeyCharacters alone{key.layout_character, key.layout_character};
  if (printable(key.layout_shifted)) return {alone.plain, key.layout_shifted};
  if (alone.letter()) return {alone.plain, char(alone.plain - 'a' + 'A')};
  if (alone.plain == us_character(s, false)) return {alone.plain, us_character(s, true)};
  return alone;
}

// Keys that give no character: the cursor block and the function keys.
bool is_extended_only(uint8_t scan_code) {
  return (scan_code >= scan::f1 && scan_code <= scan::f10) || scan_code == scan::f11 ||
         scan_code == scan::f12 ||
         (scan_code >= scan::home && scan_code <= scan::del && scan_code != 0x4A &&
          scan_code != 0x4E && scan_code != 0x4C);
}

// The second byte the BIOS stores for a key without a character, with the modifiers
// held: F1-F10 move to their Shift, Ctrl and Alt banks, F11 and F12 have codes of their
// own, and Ctrl or Alt with a cursor key (Alt only with the grey ones) give theirs.
uint8_t extended_code(uint8_t s, bool grey, bool shift, bool ctrl, bool alt) {
  if (s >= scan::f1 && s <= scan::f10) {
    if (alt) return uint8_t(s - scan::f1 + 0x68);
    if (ctrl) return uint8_t(s - scan::f1 + 0x5E);
    if (shift) return uint8_t(s - scan::f1 + 0x54);
    return s;
  }
  if (s == scan::f11 || s == scan::f12) {
    const uint8_t base = s == scan::f11 ? 0x85 : 0x86;
    return uint8_t(base + (alt ? 6 : ctrl ? 4 : shift ? 2 : 0));
  }
  struct CursorCodes {
    uint8_t scan, ctrl, alt;
  };
  // clang-format off
  static constexpr std::array<CursorCodes, 10> cursor = {{
      {scan::home, 0x77, 0x97}, {scan::up, 0x8D, 0x98}, {scan::page_up, 0x84, 0x99},
      {scan::left, 0x73, 0x9B}, {scan::right, 0x74, 0x9D}, {scan::end, 0x75, 0x9F},
      {scan::down, 0x91, 0xA0}, {scan::page_down, 0x76, 0xA1}, {scan::insert, 0x92, 0xA2},
      {scan::del, 0x93, 0xA3}}};
  // clang-format on
  for (const CursorCodes& c : cursor) {
    if (c.scan != s) continue;
    if (alt && grey) return c.alt;
    if (ctrl) return c.ctrl;
  }
  return s;
}

// The BIOS keeps the lock in the flag byte, where a program may set it too.
bool caps_lock(const Memory& memory) { return memory.bios(bios_shift_flags) & caps_lock_on; }

constexpr uint16_t ring_size = bios_key_ring_end - bios_key_ring_start;

uint16_t next_slot(uint16_t offset) {
  offset = uint16_t(offset + 2);
  return offset >= bios_key_ring_end ? bios_key_ring_start : offset;
}

bool valid_slot(uint16_t offset) {
  return offset >= bios_key_ring_start && offset < bios_key_ring_start + ring_size &&
         (offset - bios_key_ring_start) % 2 == 0;
}

}  // namespace

bool is_key_ring_slot(uint16_t offset) { return valid_slot(offset); }

char us_character(uint8_t scan_code, bool shifted) {
  if (scan_code == scan::space) return ' ';
  if (scan_code >= us_plain.size()) return 0;
  return shifted ? us_shifted[scan_code] : us_plain[scan_code];
}

std::optional<std::pair<uint8_t, bool>> us_key_for(char character) {
  if (character == ' ') return std::pair<uint8_t, bool>{scan::space, false};
  for (uint8_t s = 0; s < us_plain.size(); ++s) {
    if (us_plain[s] != 0 && us_plain[s] == character) return std::pair<uint8_t, bool>{s, false};
    if (us_shifted[s] != 0 && us_shifted[s] == character) return std::pair<uint8_t, bool>{s, true};
  }
  return std::nullopt;
}

void Keyboard::reset() { *this = Keyboard{}; }

void Keyboard::update_flags(Memory& memory) const {
  uint8_t flags = memory.bios(bios_shift_flags) & 0xF0;  // the lock states stay as they are
  if (right_shift_) flags |= 0x01;
  if (left_shift_) flags |= 0x02;
  if (left_ctrl_ || right_ctrl_) flags |= 0x04;
  if (left_alt_ || right_alt_) flags |= 0x08;
  memory.set_bios(bios_shift_flags, flags);
  memory.set_bios(0x18, uint8_t((memory.bios(0x18) & 0xBC) | (left_ctrl_ ? 1 : 0) |
                                (left_alt_ ? 2 : 0) | (caps_lock_held_ ? 0x40 : 0)));
  memory.set_bios(
      0x96, uint8_t((memory.bios(0x96) & 0xF3) | (right_ctrl_ ? 4 : 0) | (right_alt_ ? 8 : 0)));
}

std::optional<std::pair<uint8_t, uint8_t>> Keyboard::bios_entry(const KeyEvent& key,
                                                                bool caps_lock) const {
  const uint8_t s = key.scan_code;
  const bool ctrl = left_ctrl_ || right_ctrl_;
  const bool alt = left_alt_;  // right Alt is AltGr: it types the layout's characters
  const bool shift = left_shift_ || right_shift_;
  using Entry = std::pair<uint8_t, uint8_t>;

  if (s == scan::space) return Entry{' ', s};  // the player fires while holding Ctrl or Alt
  // With Alt (either one: no layout types a character with AltGr here) these four have no
  // character: the BIOS stores 0 and a code, so Esc pressed while Alt steers the cannon
  // left does not leave the game.
  const bool any_alt = left_alt_ || right_alt_;
  if (any_alt && !ctrl && (s == scan::esc || s == scan::enter || s == scan::backspace))
    return Entry{0, s};
  if (any_alt && !ctrl && s == scan::tab) return Entry{0, 0xA5};
  if (s == scan::esc) return Entry{27, s};
  if (s == scan::enter) return Entry{uint8_t(ctrl ? 10 : 13), s};
  if (s == scan::backspace) return Entry{uint8_t(ctrl ? 127 : 8), s};
  if (s == scan::tab) return shift ? Entry{0, s} : Entry{9, s};
  if (key.extended && s == 0x35) return Entry{'/', s};  // the keypad's slash
  if (key.extended && s == 0x37) return std::nullopt;   // Print Screen prints, it types nothing
  if (is_extended_only(s)) {  // the keypad counts as its arrows (Num Lock off)
    return Entry{0, extended_code(s, key.extended, shift, ctrl, alt)};
  }
  // Alt with the top row's digits, minus and equals: codes 0x78 to 0x83.
  if (alt && !ctrl && s >= 0x02 && s <= 0x0D) return Entry{0, uint8_t(s - 0x02 + 0x78)};
  if (alt && !ctrl) return Entry{0, s};
  const KeyCharacters characters = characters_of(key);
  if (ctrl && characters.letter()) return Entry{uint8_t(characters.plain - 'a' + 1), s};
  if (ctrl) {
    // The other control characters the BIOS types: Ctrl+2 is NUL (a two-byte key), Ctrl+6,
    // Ctrl+-, Ctrl+[ (Esc), Ctrl+] and Ctrl+\ give codes 30, 31, 27, 29 and 28.
    switch (s) {
      case 0x03:
        return Entry{0, s};
      case 0x07:
        return Entry{0x1E, s};
      case 0x0C:
        return Entry{0x1F, s};
      case 0x1A:
        return Entry{0x1B, s};
      case 0x1B:
        return Entry{0x1D, s};
      case 0x2B:
        return Entry{0x1C, s};
      default:
        return std::nullopt;
    }
  }

  // Caps Lock turns letters only, and Shift turns them back.
  const bool upper = shift != (caps_lock && characters.letter());
  char c = upper ? characters.shifted : characters.plain;
  if (s == 0x37) c = '*';
  if (s == 0x4A) c = '-';
  if (s == 0x4E) c = '+';
  if (c == 0) return std::nullopt;
  return Entry{uint8_t(c), s};
}

void Keyboard::event(const KeyEvent& key, double now_s, Memory& memory) {
  const uint8_t s = key.scan_code;
  if (s == scan::ctrl) (key.extended ? right_ctrl_ : left_ctrl_) = key.down;
  if (s == scan::alt) (key.extended ? right_alt_ : left_alt_) = key.down;
  if (s == scan::left_shift) left_shift_ = key.down;
  if (s == scan::right_shift) right_shift_ = key.down;
  if (s == scan::caps_lock) {
    if (key.down && !caps_lock_held_)
      memory.set_bios(bios_shift_flags, uint8_t(memory.bios(bios_shift_flags) ^ caps_lock_on));
    caps_lock_held_ = key.down;
  }
  update_flags(memory);
  if (is_modifier(s)) {
    // The keyboard repeats only the last key pressed, a shift key too (whose repeats type
    // nothing): pressing Ctrl or Alt stops a held key's repeat, and it does not resume.
    if (key.down) held_.reset();
    return;
  }

  if (!key.down) {
    if (held_ && held_->scan_code == s && held_->extended == key.extended) held_.reset();
    return;
  }
  if (held_ && held_->scan_code == s && held_->extended == key.extended) return;  // host repeat
  if (auto entry = bios_entry(key, caps_lock(memory)))
    append_entry(memory, entry->first, entry->second);
  held_ = key;
  next_repeat_s_ = now_s + repeat_delay_s_;
}

void Keyboard::advance(double now_s, Memory& memory) {
  while (held_ && next_repeat_s_ <= now_s) {
    if (auto entry = bios_entry(*held_, caps_lock(memory)))
      append_entry(memory, entry->first, entry->second);
    next_repeat_s_ += repeat_interval_s_;
  }
}

void Keyboard::release_all(Memory& memory) {
  left_ctrl_ = right_ctrl_ = left_alt_ = right_alt_ = left_shift_ = right_shift_ = false;
  caps_lock_held_ = false;  // the lock itself stays as it was
  held_.reset();
  update_flags(memory);
}

void Keyboard::out_port(uint8_t value) {
  if (!awaiting_rate_) {
    awaiting_rate_ = value == 0xF3;
    return;
  }
  awaiting_rate_ = false;
  // Bits 5-6: delay (250 ms steps from 250); bits 0-4: rate, 0 fastest (30/s) to 31 (2/s).
  repeat_delay_s_ = 0.25 * (((value >> 5) & 3) + 1);
  const int a = value & 7, b = (value >> 3) & 3;
  repeat_interval_s_ = (8 + a) * double(1 << b) / 240.0;  // 0 gives 1/30 s
}

bool Keyboard::append_entry(Memory& memory, uint8_t character, uint8_t scan_code) {
  uint16_t tail = memory.bios_word(bios_key_tail);
  uint16_t head = memory.bios_word(bios_key_head);
  if (!valid_slot(tail)) tail = bios_key_ring_start;
  if (!valid_slot(head)) head = bios_key_ring_start;
  const uint16_t next = next_slot(tail);
  if (next == head) return false;  // the BIOS beeps and drops the key
  memory.set_bios_word(tail, uint16_t(character | (scan_code << 8)));
  memory.set_bios_word(bios_key_tail, next);
  return true;
}

std::optional<std::pair<uint8_t, uint8_t>> Keyboard::take_entry(Memory& memory) {
  uint16_t head = memory.bios_word(bios_key_head);
  const uint16_t tail = memory.bios_word(bios_key_tail);
  if (head == tail) return std::nullopt;
  if (!valid_slot(head)) head = bios_key_ring_start;
  const uint16_t word = memory.bios_word(head);
  memory.set_bios_word(bios_key_head, next_slot(head));
  return std::pair<uint8_t, uint8_t>{uint8_t(word & 0xFF), uint8_t(word >> 8)};
}

void Keyboard::save(ByteWriter& out) const {
  out.boolean(awaiting_rate_);
  out.f64(repeat_delay_s_);
  out.f64(repeat_interval_s_);
  for (bool held :
       {left_ctrl_, right_ctrl_, left_alt_, right_alt_, left_shift_, right_shift_, caps_lock_held_})
    out.boolean(held);
  out.boolean(held_.has_value());
  const KeyEvent key = held_.value_or(KeyEvent{});
  out.u8(key.scan_code);
  out.boolean(key.extended);
  out.boolean(key.down);
  out.u8(uint8_t(key.layout_character));
  out.u8(uint8_t(key.layout_shifted));
  out.f64(next_repeat_s_);
}

void Keyboard::load(ByteReader& in, double now_s) {
  awaiting_rate_ = in.boolean();
  repeat_delay_s_ = in.f64();
  repeat_interval_s_ = in.f64();
  // A repeat that never moves on would hold the machine in one moment for ever.
  if (!(repeat_interval_s_ >= 0.01 && repeat_interval_s_ <= 10) ||
      !(repeat_delay_s_ >= 0 && repeat_delay_s_ <= 10))
    throw BlobRefused("the saved keyboard repeats at no rate");
  for (bool* held : {&left_ctrl_, &right_ctrl_, &left_alt_, &right_alt_, &left_shift_,
                     &right_shift_, &caps_lock_held_})
    *held = in.boolean();
  const bool holding = in.boolean();
  KeyEvent key;
  key.scan_code = in.u8();
  key.extended = in.boolean();
  key.down = in.boolean();
  key.layout_character = char(in.u8());
  key.layout_shifted = char(in.u8());
  held_.reset();
  if (holding) held_ = key;
  next_repeat_s_ = in.f64();
  // Repeats are caught up one at a time: an hour of them is more than any wait leaves.
  if (holding && !(next_repeat_s_ >= now_s - 3600 && next_repeat_s_ <= now_s + 3600))
    throw BlobRefused("the saved keyboard's next repeat is far from the clock");
}
