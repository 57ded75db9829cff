/*
 * Keeps inputs sorted by refresh with next_ as a cursor: add inserts at or beyond it, take moves
 * it past what it returns, and resume_after places it anew. deliver_input then passes one input to
 * the matching call of the machine's port.
 */
#include "backends/headless/input_schedule.h"

#include <algorithm>

#include "pc/machine_port.h"

void deliver_input(MachinePort& port, const MachineInput& input) {
  switch (input.kind) {
    case MachineInputKind::key:
      port.key_event(input.key);
      break;
    case MachineInputKind::release_all:
      port.release_all_keys();
      break;
    case MachineInputKind::typed:
      port.type_entry(uint8_t(input.key.layout_character), input.key.scan_code);
      break;
  }
}

namespace {

std::vector<MachineInput>::iterator first_after(std::vector<MachineInput>::iterator from,
                                                std::vector<MachineInput>::iterator to,
                                                uint64_t refresh) {
  // Finds the first entry strictly later: among refreshes 5, 7, 7, 9, asking for 7 gives the 9.
  return std::upper_bound(from, to, refresh,
                          [](uint64_t r, const MachineInput& entry) { return r < entry.refresh; });
}

}  // namespace

void InputSchedule::add(const MachineInput& input) {
  // Scripts come in order, so this appends; an input goes after its equals.
  inputs_.insert(first_after(inputs_.begin() + std::ptrdiff_t(next_), inputs_.end(), input.refresh),
                 input);
}

std::span<const MachineInput> InputSchedule::take(uint64_t refresh) {
  while (next_ < inputs_.size() && inputs_[next_].refresh < refresh) ++next_;
  // Entries older than the refresh are already skipped here, so the span holds exact matches and
  // may be empty.
  const size_t first = next_;
  while (next_ < inputs_.size() && inputs_[next_].refresh == refresh) ++next_;
  return std::span<const MachineInput>(inputs_).subspan(first, next_ - first);
}

void InputSchedule::resume_after(uint64_t refresh) {
  // Searches taken inputs too, so resuming at an earlier refresh hands them in again.
  next_ = size_t(first_after(inputs_.begin(), inputs_.end(), refresh) - inputs_.begin());
}
