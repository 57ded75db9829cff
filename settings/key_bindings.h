#pragma once
// Keys of the player's own that stand for the game's keys during play: any number of keys
// for each of moving left (Alt), moving right (Ctrl) and firing (Space).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A key's place on a PC keyboard: its scan code, and the E0 mark of the grey keys.
struct KeyPosition {
  uint8_t scan_code = 0;
  bool extended = false;
  friend bool operator==(const KeyPosition&, const KeyPosition&) = default;
};

enum class GameAction : uint8_t { left, right, fire };
inline constexpr int game_action_count = 3;
// The name of an action in the settings file: "left", "right", "fire".
std::string_view game_action_name(GameAction action);

// The key a player names in the settings file (any case): a letter or digit, a punctuation
// character of the US layout ("comma" for the comma), or a name such as "left", "pageup",
// "kp4", "rshift", "f5". Nothing for a name no key has.
std::optional<KeyPosition> key_position_named(std::string_view name);
// The name key_position_named reads back as this key ("?" for a key without one).
std::string key_position_name(KeyPosition key);

class KeyBindings {
 public:
  // What this key stands for in play, if anything.
  std::optional<GameAction> action_of(KeyPosition key) const;
  // The keys bound to an action, in the order they were bound.
  std::vector<KeyPosition> keys_of(GameAction action) const;
  // Binds the key to the action (instead of what it stood for before).
  void bind(KeyPosition key, GameAction action);
  // Binds nothing to the action any more.
  void clear(GameAction action);

 private:
  static size_t slot(KeyPosition key) {
    return size_t(key.scan_code & 0x7F) | (key.extended ? 0x80u : 0u);
  }
  // By slot: the action plus one, or 0 for none; and the order of binding, for keys_of.
  std::array<uint8_t, 256> action_{};
  std::array<uint16_t, 256> order_{};
  uint16_t next_order_ = 1;
};

// The arrows Left and Right move the cannon, beside Alt and Ctrl: no player is surprised.
KeyBindings default_key_bindings();

// Why a key may not be bound, or nothing when it may: the game's own keys keep their
// meaning, P and Pause pause, F11 and F12 belong to the window.
std::optional<std::string> key_binding_refusal(KeyPosition key);
