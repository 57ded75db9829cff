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
#include <string_view>
#include <vector>

#include "devices/keyboard.h"
#include "seam/backend.h"
#include "shell/zorbalon_watchers.h"

class Display;
class HostServices;
class MachinePort;
class Pc;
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
  // Told of every start of the program (the first as the machine is made, each restart
  // inside step()) and of the Game's moments; none may step, save or load the machine
  // (that is refused).
  ZorbalonWatchers watchers;
  // Programs it runs (the checker): on virtual time at their key waits (key_wait_handshake.h)
  // or by the host clock; the host seconds one on virtual time may go without a word; and
  // what is done when one breaks the handshake off (it may throw, out of step(); when it
  // returns, or with none, the program goes on by the host clock).
  bool children_on_virtual_time = true;
  double child_quiet_limit_s = 10.0;
  std::function<void(std::string_view program, std::string_view problem)> on_child_host_clock;
  // Told as the program restarts after a game's hall of fame, before the machine is reset for
  // the next: the machine as the game left it (its table saved), and the score with which
  // that game reached the name entry, if it did.
  std::function<void(Pc& pc, std::optional<int> fame_score)> on_restart;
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
  // step() in its two halves, for a run that ends inside a refresh (zorbsim's frame budget,
  // the program's end, an error): run_refresh enters `keys` and runs both programs until
  // they wait past the next refresh, the clock then where they last woke (now_s());
  // finish_refresh moves the machine on to that refresh. Between the two the machine is
  // inside a refresh: step() and run_refresh() are refused (std::logic_error), save too.
  void run_refresh(std::span<const KeyEvent> keys);
  void finish_refresh();
  double now_s() const;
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
  // The error report the program last showed (empty: none), as Pc::last_error_report.
  const std::string& last_error_report() const;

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
