#pragma once
// The keyboard side of what a backend may do to the machine: keys in, every key let go, and
// whether a game is being played (which decides where the player's bound keys go). The
// machine's port is one; a backend that times its input puts a queue of its own in between.
#include "devices/keyboard.h"

class MachineKeys {
 public:
  virtual ~MachineKeys() = default;
  // A host key going down or up, as the keyboard controller sees it.
  virtual void key_event(const KeyEvent& key) = 0;
  // Every held key let go (the focus went elsewhere, so their releases never arrive).
  virtual void release_all_keys() = 0;
  // Whether a game is being played: a desktop backend then keeps its shortcuts off the keys.
  virtual bool game_in_play() const = 0;
};
