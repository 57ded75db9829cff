/*
 * Looks front-end key codes up in a fixed table of PC scan codes, and merges the keyboard's and
 * the pad's holds on five shared keys. The keyboard callback looks a key up and passes the result
 * to MergedKeys, which appends to the key list of the coming refresh; once a frame the pad's state
 * goes through the same object, and the machine is then stepped with that list. Both paths must
 * use one MergedKeys, since the holds it remembers decide whether a change is passed on.
 */
#include "backends/libretro/retro_input.h"

#include <libretro.h>

#include <array>

namespace {

struct Row {
  unsigned retro_key;
  uint8_t scan_code;
  // Tells apart keys that share a code: main Enter is 0x1C without it, keypad Enter 0x1C with it.
  bool extended;
};

// Set-1 codes by the keys' places on a 102-key PC keyboard.
// clang-format off
constexpr Row rows[] = {
    {RETROK_ESCAPE, 0x01, false},    {RETROK_1, 0x02, false},        {RETROK_2, 0x03, false},
    {RETROK_3, 0x04, false},         {RETROK_4, 0x05, false},        {RETROK_5, 0x06, false},
    {RETROK_6, 0x07, false},         {RETROK_7, 0x08, false},        {RETROK_8, 0x09, false},
    {RETROK_9, 0x0A, false},         {RETROK_0, 0x0B, false},        {RETROK_MINUS, 0x0C, false},
    {RETROK_EQUALS, 0x0D, false},    {RETROK_BACKSPACE, 0x0E, false}, {RETROK_TAB, 0x0F, false},
    {RETROK_q, 0x10, false},         {RETROK_w, 0x11, false},        {RETROK_e, 0x12, false},
    {RETROK_r, 0x13, false},         {RETROK_t, 0x14, false},        {RETROK_y, 0x15, false},
    {RETROK_u, 0x16, false},         {RETROK_i, 0x17, false},        {RETROK_o, 0x18, false},
    {RETROK_p, 0x19, false},         {RETROK_LEFTBRACKET, 0x1A, false},
    {RETROK_RIGHTBRACKET, 0x1B, false}, {RETROK_RETURN, 0x1C, false}, {RETROK_LCTRL, 0x1D, false},
    {RETROK_a, 0x1E, false},         {RETROK_s, 0x1F, false},        {RETROK_d, 0x20, false},
    {RETROK_f, 0x21, false},         {RETROK_g, 0x22, false},        {RETROK_h, 0x23, false},
    {RETROK_j, 0x24, false},         {RETROK_k, 0x25, false},        {RETROK_l, 0x26, false},
    {RETROK_SEMICOLON, 0x27, false}, {RETROK_QUOTE, 0x28, false},    {RETROK_BACKQUOTE, 0x29, false},
    {RETROK_LSHIFT, 0x2A, false},    {RETROK_BACKSLASH, 0x2B, false}, {RETROK_z, 0x2C, false},
    {RETROK_x, 0x2D, false},         {RETROK_c, 0x2E, false},        {RETROK_v, 0x2F, false},
    {RETROK_b, 0x30, false},         {RETROK_n, 0x31, false},        {RETROK_m, 0x32, false},
    {RETROK_COMMA, 0x33, false},     {RETROK_PERIOD, 0x34, false},   {RETROK_SLASH, 0x35, false},
    {RETROK_RSHIFT, 0x36, false},    {RETROK_KP_MULTIPLY, 0x37, false}, {RETROK_LALT, 0x38, false},
    {RETROK_SPACE, 0x39, false},     {RETROK_CAPSLOCK, 0x3A, false}, {RETROK_F1, 0x3B, false},
    {RETROK_F2, 0x3C, false},        {RETROK_F3, 0x3D, false},       {RETROK_F4, 0x3E, false},
    {RETROK_F5, 0x3F, false},        {RETROK_F6, 0x40, false},       {RETROK_F7, 0x41, false},
    {RETROK_F8, 0x42, false},        {RETROK_F9, 0x43, false},       {RETROK_F10, 0x44, false},
    {RETROK_NUMLOCK, 0x45, false},   {RETROK_SCROLLOCK, 0x46, false}, {RETROK_KP7, 0x47, false},
    {RETROK_KP8, 0x48, false},       {RETROK_KP9, 0x49, false},      {RETROK_KP_MINUS, 0x4A, false},
    {RETROK_KP4, 0x4B, false},       {RETROK_KP5, 0x4C, false},      {RETROK_KP6, 0x4D, false},
    {RETROK_KP_PLUS, 0x4E, false},   {RETROK_KP1, 0x4F, false},      {RETROK_KP2, 0x50, false},
    {RETROK_KP3, 0x51, false},       {RETROK_KP0, 0x52, false},      {RETROK_KP_PERIOD, 0x53, false},
    {RETROK_OEM_102, 0x56, false},   {RETROK_F11, 0x57, false},      {RETROK_F12, 0x58, false},
    {RETROK_KP_ENTER, 0x1C, true},   {RETROK_RCTRL, 0x1D, true},     {RETROK_KP_DIVIDE, 0x35, true},
    {RETROK_RALT, 0x38, true},       {RETROK_HOME, 0x47, true},      {RETROK_UP, 0x48, true},
    {RETROK_PAGEUP, 0x49, true},     {RETROK_LEFT, 0x4B, true},      {RETROK_RIGHT, 0x4D, true},
    {RETROK_END, 0x4F, true},        {RETROK_DOWN, 0x50, true},      {RETROK_PAGEDOWN, 0x51, true},
    {RETROK_INSERT, 0x52, true},     {RETROK_DELETE, 0x53, true},
};
// clang-format on

}  // namespace

// Searches the table in order. A key without a row gives nullopt, which the keyboard callback
// drops.
std::optional<KeyEvent> retro_key_event(unsigned retro_key, bool down, uint32_t character) {
  for (const Row& row : rows) {
    if (row.retro_key != retro_key) continue;
    // The front end's layout gave the character; only plain ASCII means the same to DOS.
    const char typed = character > 0 && character < 0x80 ? char(character) : 0;
    return KeyEvent{row.scan_code, row.extended, down, typed, 0};
  }
  return std::nullopt;
}

// Records one holder's new state and emits an event only when the key as a whole changes. With
// Enter held on the keyboard, pressing Start adds nothing; releasing Enter then adds nothing
// either, and releasing Start sends the one release.
void MergedKeys::change(Shared& key, bool keyboard, bool down, char character,
                        std::vector<KeyEvent>& out) {
  const bool was = key.by_keyboard || key.by_pad;
  (keyboard ? key.by_keyboard : key.by_pad) = down;
  const bool is = key.by_keyboard || key.by_pad;
  // A repeated press of a key already held leaves both values true, so it sends nothing.
  if (was != is) out.push_back(KeyEvent{key.scan_code, key.extended, is, character, 0});
}

void MergedKeys::keyboard(const KeyEvent& key, std::vector<KeyEvent>& out) {
  for (Shared& shared : shared_) {
    // The extended flag must match too, or keypad Enter would be merged with the main one.
    if (shared.scan_code == key.scan_code && shared.extended == key.extended) {
      change(shared, true, key.down, key.layout_character, out);
      return;
    }
  }
  // Keys the pad cannot press need no merging and pass through unchanged, repeats included.
  out.push_back(key);
}

void MergedKeys::pad(const PadHeld& now, std::vector<KeyEvent>& out) {
  // The order must match shared_: left is Alt, right Ctrl, fire Space, start Enter, select Esc.
  // Only differences from the last recorded pad state go on to change(), so a button held over
  // many frames makes one press.
  const bool held[5] = {now.left, now.right, now.fire, now.start, now.select};
  for (size_t i = 0; i < 5; ++i)
    if (shared_[i].by_pad != held[i]) change(shared_[i], false, held[i], 0, out);
}
