#include "backends/sdl/timed_input.h"

namespace {

// More than a refresh's worth of key changes; the queue grows past it only if it must.
constexpr size_t usual_capacity = 64;

}  // namespace

TimedInput::TimedInput() { held_.reserve(usual_capacity); }

void TimedInput::key_event(const KeyEvent& key) {
  held_.push_back({next_refresh(), TimedInputEvent::Kind::key, key});
}

void TimedInput::release_all_keys() {
  held_.push_back({next_refresh(), TimedInputEvent::Kind::release_all, {}});
}

void TimedInput::enter(const TimedInputEvent& event) {
  if (event.kind == TimedInputEvent::Kind::key) {
    machine_->key_event(event.key);
  } else {
    machine_->release_all_keys();
  }
  if (on_entered) on_entered(event);
}
