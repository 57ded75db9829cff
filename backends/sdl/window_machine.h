#pragma once
// What the window's loop steps: a machine that goes one display refresh at a time, the keys
// of that refresh in, its screen, keys and speaker behind the port (ZorbalonMachine, or a
// test's smaller one).
#include <cstdint>
#include <span>

#include "devices/keyboard.h"

class MachinePort;

class WindowMachine {
 public:
  virtual ~WindowMachine() = default;
  // `keys` enter at the refresh the machine stands at; it then runs up to the next.
  virtual void step(std::span<const KeyEvent> keys) = 0;
  // The refresh it stands at: 0 at power-on.
  virtual uint64_t refresh() const = 0;
  // Its program has ended: nothing more to step.
  virtual bool ended() const = 0;
  virtual MachinePort& port() = 0;
};
