#pragma once
// The player's keys on their way from a backend to the machine: the pause keys, and the
// keys bound to the game's own during play. Shared by every backend that has keys, so the
// window and the page pause and bind alike.
//
// Pause pauses on every screen, P during play only (in the name entry it is a letter);
// while paused either goes on, and no other key reaches the game. In play a bound key is
// the game key it stands for, exactly as that key would reach the machine (Alt and Ctrl
// in the shift flags, Space in the key ring with its repeats); on every other screen it is
// itself. A key's release goes wherever its press went, so a key held across the start or
// the end of play, or across a pause, never leaves a key held behind it.
#include <array>
#include <cstdint>

#include "settings/key_bindings.h"
#include "devices/keyboard.h"

class MachineKeys;

class PlayerKeys {
 public:
  explicit PlayerKeys(const KeyBindings& bindings = default_key_bindings()) : bindings_(bindings) {}

  // A host key going down or up (repeats left out: the machine makes its own).
  void key_event(MachineKeys& machine, const KeyEvent& key);
  // Whether a pause key has paused the game (the backend stops the machine's clock).
  bool paused() const { return paused_; }
  // Every key let go, in the machine as here: the focus went elsewhere, or a pause ended.
  void release_all(MachineKeys& machine);
  // Another device's hand on a game key (a gamepad's d-pad or fire button), counted with
  // the bound keys, so that neither lets go of what the other holds. Nothing goes down
  // while paused: false then, and the device holds nothing.
  bool hold(MachineKeys& machine, GameAction action, bool down);

 private:
  enum class Route : uint8_t { none, itself, bound, held_back };
  static size_t slot(const KeyEvent& key) {
    return size_t(key.scan_code & 0x7F) | (key.extended ? 0x80u : 0u);
  }
  void press(MachineKeys& machine, const KeyEvent& key, Route& route);
  // The game key of an action goes down when the first of its keys does, and up with the
  // last, as one key held by several hands.
  void hold_action(MachineKeys& machine, GameAction action, bool down);

  KeyBindings bindings_;
  bool paused_ = false;
  std::array<Route, 256> routes_{};                   // by key: where its press went
  std::array<GameAction, 256> bound_{};               // and for a bound key, as what
  std::array<uint8_t, game_action_count> holders_{};  // bound keys holding each action
};
