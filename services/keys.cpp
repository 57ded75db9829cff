#include "services/keys.h"

#include "pc/pc.h"
#include "services/delay.h"

int16_t poll_key(Pc& pc) {
  const std::string key = pc.read_key();
  if (key.empty()) {
    pc.pace_empty_key_poll();  // a bare poll loop runs once per refresh, not flat out
    return 0;
  }
  if (key.size() == 1) return int16_t(uint8_t(key[0]));
  return int16_t(-int(uint8_t(key.back())));
}

void flush_keyboard(Pc& pc) {
  pc.set_memory_segment(bios_data_segment);
  pc.poke_byte(bios_key_head, pc.peek_byte(bios_key_tail));
}

int16_t wait_for_key(Pc& pc) {
  int16_t key = 0;
  while ((key = poll_key(pc)) == 0) {
  }
  return key;
}

void set_fastest_repeat_rate(Pc& pc) {
  pc.out_port(0x60, 0xF3);
  delay_ms(pc, 500);  // the first delay only calibrates
  pc.out_port(0x60, 0x00);
}
