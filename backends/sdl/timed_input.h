#pragma once
// What the window's keys do to the machine, held until the machine's clock reaches the
// refresh they enter at: the first refresh the machine has not passed yet when they were
// read. Input of one refresh enters in the order it came, at that refresh's machine time,
// as the wait passes it; so a run that hands the machine the same input at the same
// refreshes (zorbsim's) plays the same game.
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
  void key_event(const KeyEvent& key) override;
  void release_all_keys() override;
  bool game_in_play() const override { return machine_ && machine_->game_in_play(); }

  bool empty() const { return next_ == held_.size(); }
  // The refresh that input put in now enters at.
  uint64_t next_refresh() const { return passed_ + 1; }
  uint64_t passed() const { return passed_; }
  // The machine has passed every refresh up to `last`: hands it, in order, everything held
  // for them; before each, at_refresh(refresh) sets the machine's clock to it.
  template <typename AtRefresh>
  void enter_through(uint64_t last, AtRefresh&& at_refresh) {
    if (last > passed_) passed_ = last;
    while (next_ < held_.size() && held_[next_].refresh <= last) {
      const TimedInputEvent event = held_[next_++];
      at_refresh(event.refresh);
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
