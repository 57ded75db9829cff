/*
 * Forwards a backend's requests to the Pc behind the port, which holds no state but that
 * reference. Keys enter either as keyboard events or as entries written straight into the BIOS
 * ring in memory.
 */
#include "pc/machine_port.h"

#include "pc/pc.h"

uint64_t MachinePort::refresh_index(double t_s) const { return pc_.refresh_index(t_s); }

double MachinePort::refresh_time_s(uint64_t index) const { return pc_.refresh_time_s(index); }

const Display& MachinePort::display() const { return pc_.display(); }

void MachinePort::key_event(const KeyEvent& key) { pc_.keyboard_event(key); }

bool MachinePort::type_entry(uint8_t character, uint8_t scan_code) {
  return Keyboard::append_entry(pc_.memory(), character, scan_code);
}

bool MachinePort::key_waiting() const {
  const Memory& memory = pc_.memory();
  // Equal head and tail mean an empty ring; looking takes nothing out.
  return memory.bios_word(bios_key_head) != memory.bios_word(bios_key_tail);
}

void MachinePort::release_all_keys() { pc_.keyboard().release_all(pc_.memory()); }

Speaker& MachinePort::speaker() { return pc_.speaker(); }

bool MachinePort::game_in_play() const { return pc_.game_in_play(); }

bool MachinePort::typing_wanted() const { return pc_.typing_wanted(); }
