#pragma once
// The game as a machine stepped from outside one display refresh at a time, for front ends
// that call the game once a frame (a libretro core; in time every backend): the keys of a
// refresh go in, the picture and the speaker come out, and the whole machine saves as bytes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/keyboard.h"
#include "seam/backend.h"

class Display;
class HostServices;
class MachinePort;
class Speaker;

struct MachineSetup {
  std::filesystem::path own_folder;     // the player's: hall of fame, settings, image sets
  std::filesystem::path shared_folder;  // the shipped support files
  double start_time_of_day_s = 12 * 3600.0;
  Backend::Date date;
  std::vector<std::string> start_notice;
  // Where the programs it runs are started (the edition's own when none is given); they
  // must outlive the machine.
  HostServices* host = nullptr;
  // Told within the step in which the program starts afresh after a game over, once the new
  // run has begun (a recording ends the game there); it must not step the machine.
  std::function<void()> on_restart;
};

class ZorbalonMachine {
 public:
  explicit ZorbalonMachine(const MachineSetup& setup);
  ~ZorbalonMachine();
  ZorbalonMachine(const ZorbalonMachine&) = delete;
  ZorbalonMachine& operator=(const ZorbalonMachine&) = delete;

  // One refresh: `keys` enter at the refresh the machine stands at, then both programs run
  // up to the next refresh, where the machine then stands.
  void step(std::span<const KeyEvent> keys);
  uint64_t refresh() const;
  // The program ended (the farewell, or an error report and its key); exit status then.
  bool ended() const;
  int exit_status() const;

  const Display& display() const;
  Speaker& speaker();
  // Keys handed in through the port between two steps enter at the refresh the machine
  // stands at, as those handed to step() do (a backend's PlayerKeys goes through it).
  MachinePort& port();
  bool game_in_play() const;
  bool typing_wanted() const;

  // The whole machine as bytes (state/machine_blob.h, with where the program's stepped
  // routines stand), and back. A save is refused (BlobRefused, saying why) while the machine
  // waits for a program it runs; load leaves the machine as it was and says why when the
  // bytes are refused (another build's, cut short, damaged).
  std::vector<uint8_t> save() const;
  void save(std::vector<uint8_t>& blob) const;  // into room kept from one call to the next
  std::optional<std::string> load(std::span<const uint8_t> bytes);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
