#pragma once
// Inputs to hand the machine at given refreshes (a key script's, a player's answers, a
// replay's), kept in refresh order and, among equals, in the order scheduled. Refreshes are
// taken in rising order; an input for a refresh already taken is never handed in.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "recording/recording.h"

class MachinePort;

// Hands one input to the machine through its port, as a key, a release of all keys or a
// character typed.
void deliver_input(MachinePort& port, const MachineInput& input);

class InputSchedule {
 public:
  void add(const MachineInput& input);
  // The inputs of `refresh`, in order (valid until the next add); those of earlier
  // refreshes not taken yet are dropped.
  std::span<const MachineInput> take(uint64_t refresh);
  // From here on the refreshes after `refresh` (a saved machine taken up there).
  void resume_after(uint64_t refresh);

 private:
  // Sixteen bytes an input, so a long script stays small; those before next_ are taken.
  std::vector<MachineInput> inputs_;
  size_t next_ = 0;
};
