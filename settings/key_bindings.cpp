/*
 * Turns key names into key positions and back, and keeps the table of which key stands for which
 * action. A name is looked up in the word table first and then as a single US-layout character,
 * and the way back searches in the same order. KeyBindings holds one action byte per key position,
 * with an order number beside it so that an action's keys can be listed as they were bound.
 */
#include "settings/key_bindings.h"

#include <algorithm>
#include <cctype>

#include "devices/keyboard.h"

namespace {

struct NamedPosition {
  std::string_view name;
  KeyPosition key;
};

// Keys named by a word; letters, digits and punctuation are named by their character.
// clang-format off
constexpr NamedPosition named_positions[] = {
    {"esc", {scan::esc, false}},         {"backspace", {scan::backspace, false}},
    {"tab", {scan::tab, false}},         {"enter", {scan::enter, false}},
    {"ctrl", {scan::ctrl, false}},       {"rctrl", {scan::ctrl, true}},
    {"alt", {scan::alt, false}},         {"ralt", {scan::alt, true}},
    {"shift", {scan::left_shift, false}}, {"rshift", {scan::right_shift, false}},
    {"space", {scan::space, false}},     {"comma", {0x33, false}},
    {"up", {scan::up, true}},            {"down", {scan::down, true}},
    {"left", {scan::left, true}},        {"right", {scan::right, true}},
    {"home", {scan::home, true}},        {"end", {scan::end, true}},
    {"pageup", {scan::page_up, true}},   {"pagedown", {scan::page_down, true}},
    {"insert", {scan::insert, true}},    {"delete", {scan::del, true}},
    {"kp0", {0x52, false}},              {"kp1", {0x4F, false}},
    {"kp2", {0x50, false}},              {"kp3", {0x51, false}},
    {"kp4", {0x4B, false}},              {"kp5", {0x4C, false}},
    {"kp6", {0x4D, false}},              {"kp7", {0x47, false}},
    {"kp8", {0x48, false}},              {"kp9", {0x49, false}},
    {"kp.", {0x53, false}},              {"kp+", {0x4E, false}},
    {"kp-", {0x4A, false}},              {"kp*", {0x37, false}},
    {"kp/", {0x35, true}},               {"kpenter", {scan::enter, true}},
    {"f1", {0x3B, false}},  {"f2", {0x3C, false}},  {"f3", {0x3D, false}},  {"f4", {0x3E, false}},
    {"f5", {0x3F, false}},  {"f6", {0x40, false}},  {"f7", {0x41, false}},  {"f8", {0x42, false}},
    {"f9", {0x43, false}},  {"f10", {0x44, false}}, {"f11", {scan::f11, false}},
    {"f12", {scan::f12, false}},         {"pause", {scan::pause, true}},
};
// clang-format on

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string_view game_action_name(GameAction action) {
  switch (action) {
    case GameAction::left:
      return "left";
    case GameAction::right:
      return "right";
    case GameAction::fire:
      return "fire";
  }
  return "?";
}

// Case is folded first, so "KP4" finds "kp4" and gives scan code 0x4B, not extended, while "A"
// goes on to the character lookup as "a".
std::optional<KeyPosition> key_position_named(std::string_view name) {
  const std::string wanted = lower(name);
  for (const NamedPosition& entry : named_positions)
    if (entry.name == wanted) return entry.key;
  // A character names the key that types it alone on the US layout (the comma has a name,
  // as it separates keys).
  if (wanted.size() == 1 && wanted[0] != ',') {
    if (auto key = us_key_for(wanted[0]); key && !key->second)
      return KeyPosition{key->first, false};
  }
  return std::nullopt;
}

// The table is searched first because scan code 0x33 must come back as "comma": a bare comma is
// not accepted as a name.
std::string key_position_name(KeyPosition key) {
  for (const NamedPosition& entry : named_positions)
    if (entry.key == key) return std::string(entry.name);
  if (!key.extended) {
    // Only a character above the space counts as a name, so a lookup that gives 0 or a control
    // character ends as "?".
    if (const char c = us_character(key.scan_code, false); c > ' ') return std::string(1, c);
  }
  return "?";
}

std::optional<GameAction> KeyBindings::action_of(KeyPosition key) const {
  // Zero means unbound, so the stored byte is one above the enum: left, which is 0, is stored as
  // 1.
  const uint8_t action = action_[slot(key)];
  if (action == 0) return std::nullopt;
  return GameAction(action - 1);
}

std::vector<KeyPosition> KeyBindings::keys_of(GameAction action) const {
  std::vector<std::pair<uint16_t, KeyPosition>> found;
  for (size_t s = 0; s < action_.size(); ++s) {
    // Undoes slot(): the low seven bits are the scan code and bit 7 the extended mark, so slot
    // 0xCB is scan code 0x4B, extended.
    if (action_[s] == uint8_t(action) + 1)
      found.push_back({order_[s], KeyPosition{uint8_t(s & 0x7F), (s & 0x80) != 0}});
  }
  // The loop finds keys by slot number; sorting on the order number puts them back in the order of
  // binding.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<KeyPosition> keys;
  keys.reserve(found.size());
  for (const auto& entry : found) keys.push_back(entry.second);
  return keys;
}

// Binding a key again replaces its action and gives it a new order number, so it moves to the end
// of the list.
void KeyBindings::bind(KeyPosition key, GameAction action) {
  action_[slot(key)] = uint8_t(uint8_t(action) + 1);
  order_[slot(key)] = next_order_++;
}

// The order numbers stay behind, which does not matter, as keys_of checks the action byte first.
void KeyBindings::clear(GameAction action) {
  for (uint8_t& a : action_)
    if (a == uint8_t(action) + 1) a = 0;
}

KeyBindings default_key_bindings() {
  KeyBindings bindings;
  bindings.bind({scan::left, true}, GameAction::left);
  bindings.bind({scan::right, true}, GameAction::right);
  return bindings;
}

std::optional<std::string> key_binding_refusal(KeyPosition key) {
  const std::string name = key_position_name(key);
  // Compared by scan code alone, so the extended Ctrl and Alt on the right are refused too; P and
  // Pause below are compared as whole positions.
  if (key.scan_code == scan::ctrl || key.scan_code == scan::alt || key.scan_code == scan::space ||
      key.scan_code == scan::esc)
    return name + " is one of the game's own keys and keeps its meaning";
  if (key == KeyPosition{scan::p, false} || key == KeyPosition{scan::pause, true})
    return name + " pauses the game and cannot be bound";
  if (key.scan_code == scan::f11 || key.scan_code == scan::f12)
    return name + " belongs to the window (full screen, sound) and cannot be bound";
  return std::nullopt;
}
