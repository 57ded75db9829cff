#pragma once
// Collects a recording while the machine runs (recording.h says how to use it). The
// backend tells it each input as it delivers it; RecordingHostServices tells it what the
// programs the machine ran answered.
#include <cstdint>
#include <optional>
#include <string>

#include "recording/recording.h"

class Recorder {
 public:
  // fame_files: the hall of fame's other files in the player's folder at power-on.
  Recorder(RecordingHeader header, std::optional<std::string> fame_table,
           std::vector<DiskFile> fame_files = {});

  void key(uint64_t refresh, const KeyEvent& key);
  void release_all(uint64_t refresh);
  void typed(uint64_t refresh, uint8_t character, uint8_t scan_code);
  // Any of the three, as a front end hands it to the machine.
  void input(const MachineInput& input);

  // A program started: the number of its run, for the calls that follow.
  size_t start_child(std::string program);
  // A call of run `run`, merged into the last when it is the same call and answer.
  void child_call(size_t run, ChildCallKind kind, int64_t value, std::string_view bytes = {});
  // What the run left in its result folder.
  void child_result(size_t run, std::string bytes);
  void checker_on_host_clock() { recording_.header.checker_on_host_clock = true; }
  // A try for the hall of fame's lock, merged into the last when it gave the same answer.
  void lock_try(bool taken, bool held_past_bound);

  // The recording so far, ended at `last_refresh` in the program's words `end`.
  const Recording& finish(uint64_t last_refresh, std::string end);
  const Recording& recording() const { return recording_; }

 private:
  Recording recording_;
};
