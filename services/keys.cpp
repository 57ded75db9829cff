/*
 * Turns key presses into numbers and runs the waits built on them as steps. A poll gives either a
 * key or a time to try again, which the key wait hands to its caller.
 */
#include "services/keys.h"

#include "pc/pc.h"
#include "services/delay.h"

KeyPoll poll_key_once(Pc& pc) {
  const std::string key = pc.read_key();
  // A bare poll loop runs once per refresh, not flat out.
  if (key.empty()) return {.key = 0, .wait_until_s = pc.empty_key_poll_pace_s()};
  if (key.size() == 1) return {.key = int16_t(uint8_t(key[0])), .wait_until_s = std::nullopt};
  // A longer key string becomes the negative of its last byte, so a last byte of 72 gives -72,
  // apart from plain keys.
  return {.key = int16_t(-int(uint8_t(key.back()))), .wait_until_s = std::nullopt};
}

void flush_keyboard(Pc& pc) {
  pc.set_memory_segment(bios_data_segment);
  // Equal head and tail mean an empty buffer to the BIOS.
  pc.poke_byte(bios_key_head, pc.peek_byte(bios_key_tail));
}

Step step(Pc& pc, KeyWait& wait) {
  for (;;) {
    const KeyPoll poll = poll_key_once(pc);
    wait.key = poll.key;
    if (poll.key != 0) return Step::finished();
    if (poll.wait_until_s) return Step::until(*poll.wait_until_s);
  }
}

Step step(Pc& pc, RepeatRateSetUp& set_up) {
  switch (set_up.at) {
    case RepeatRateSetUp::At::command:
      pc.out_port(0x60, 0xF3);
      // Moved on before returning, so the resumed step does not send the command twice.
      set_up.at = RepeatRateSetUp::At::rate;
      // The first delay only calibrates.
      if (const std::optional<double> end_s = delay_end_s(pc, 500)) return Step::until(*end_s);
      [[fallthrough]];
    case RepeatRateSetUp::At::rate:
      pc.out_port(0x60, 0x00);
      set_up.at = RepeatRateSetUp::At::done;
      [[fallthrough]];
    case RepeatRateSetUp::At::done:
      return Step::finished();
  }
  return Step::finished();
}
