#pragma once
// The input of one refresh gathered for the machine's step: keys are kept for the step, and
// every key let go is handed to the machine's port at once, after the keys that came before
// it, so the machine sees them in the order they came.
#include <span>
#include <vector>

#include "pc/machine_keys.h"

class StepKeys final : public MachineKeys {
 public:
  explicit StepKeys(MachineKeys& port) : port_(port) { keys_.reserve(usual_capacity); }

  void key_event(const KeyEvent& key) override { keys_.push_back(key); }
  void release_all_keys() override {
    for (const KeyEvent& key : keys_) port_.key_event(key);
    keys_.clear();
    port_.release_all_keys();
  }
  bool game_in_play() const override { return port_.game_in_play(); }

  // The keys for the step, then cleared once it is taken.
  std::span<const KeyEvent> keys() const { return keys_; }
  void clear() { keys_.clear(); }

 private:
  // More than a refresh's worth of key changes; it grows past it only if it must.
  static constexpr size_t usual_capacity = 64;
  MachineKeys& port_;
  std::vector<KeyEvent> keys_;
};
