#pragma once
// What a backend may touch of the virtual PC: the refresh schedule, the screen to show, keys
// in, and the speaker to render. The machine hands this to Backend::wait_until, so no
// backend reaches into the rest of it (memory, disk, the programs' state).
#include <cstdint>

#include "devices/display.h"
#include "devices/keyboard.h"
#include "pc/machine_keys.h"

class Pc;
class Speaker;

class MachinePort : public MachineKeys {
 public:
  explicit MachinePort(Pc& pc) : pc_(pc) {}
  MachinePort(const MachinePort&) = delete;
  MachinePort& operator=(const MachinePort&) = delete;

  // Display refreshes passed by machine time t_s.
  uint64_t refresh_index(double t_s) const;
  // The machine time of refresh `index`.
  double refresh_time_s(uint64_t index) const;
  // The graphics or text screen and the colour registers, as the monitor would show them.
  const Display& display() const;
  // A host key going down or up, as the keyboard controller sees it, at the machine's time.
  void key_event(const KeyEvent& key) override;
  // A byte typed straight into the BIOS key ring (a terminal has no key positions); false
  // when the ring is full and the entry is dropped.
  bool type_entry(uint8_t character, uint8_t scan_code);
  // Whether a key waits in the BIOS ring for the program to read.
  bool key_waiting() const;
  // Every held key let go (the focus went elsewhere, so their releases never arrive).
  void release_all_keys() override;
  // The speaker's sound, for a backend to render to its device (thread-safe).
  Speaker& speaker();
  // Whether a game is being played: a desktop backend then keeps its shortcuts off the keys.
  bool game_in_play() const override;
  // Whether the program reads typed text: a touch screen's backend then opens its keyboard.
  bool typing_wanted() const;

 private:
  Pc& pc_;
};
