#pragma once
// What the window's keys do to the machine, held until the machine is stepped at the refresh
// they enter at: the first refresh the machine has not passed yet when they were read. Input
// of one refresh enters in the order it came, as the machine stands at that refresh; so a run
// that hands the machine the same input at the same refreshes (zorbsim's) plays the same
// game.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/machine_keys.h"

struct TimedInputEvent {
  enum class Kind : uint8_t { key, release_all };
  uint64_t refresh = 0;
  Kind kind = Kind::key;
  KeyEvent key{};  // Kind::key only
};

class TimedInput : public MachineKeys {
 public:
  TimedInput();

  // The machine the input goes to; asked whether a game is being played.
  void attach(MachineKeys& machine) { machine_ = &machine; }
  void detach() { machine_ = nullptr; }
  void key_event(const KeyEvent& key) override;
  void release_all_keys() override;
  bool game_in_play() const override { return machine_ && machine_->game_in_play(); }

  bool empty() const { return next_ == held_.size(); }
  // The refresh that input put in now enters at.
  uint64_t next_refresh() const { return passed_ + 1; }
  uint64_t passed() const { return passed_; }
  // The machine stands at refresh `last`: hands it, in order, everything held for the
  // refreshes up to it.
  void enter_through(uint64_t last) {
    if (last > passed_) passed_ = last;
    while (next_ < held_.size() && held_[next_].refresh <= last) {
      const TimedInputEvent event = held_[next_++];  // a copy: entering may add to held_
      enter(event);
    }
    if (empty()) {
      held_.clear();
      next_ = 0;
    }
  }
  // Told of every input as it enters the machine (a recording takes it down).
  std::function<void(const TimedInputEvent&)> on_entered;

 private:
  void enter(const TimedInputEvent& event);

  MachineKeys* machine_ = nullptr;
  uint64_t passed_ = 0;                // refreshes count from 1, as the headless run's do
  std::vector<TimedInputEvent> held_;  // from next_ on, by refresh
  size_t next_ = 0;
};
