#pragma once
// One zorbsim run: the game's machine stepped a refresh at a time, as fast as it goes, with
// the inputs of each refresh (the key script's, the player's, a replay's) handed in before
// its step, and the outputs it owns (the screenshots, the WAV, the trace, the fame log, the
// player) read from the machine between steps, from start-up to the outcome.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/input_schedule.h"
#include "keyscript/script.h"
#include "shell/zorbalon_machine.h"
#include "zorbsim/fame_log.h"
#include "zorbsim/options.h"
#include "zorbsim/player.h"
#include "zorbsim/recorded_run.h"
#include "zorbsim/wav_recorder.h"

class Pc;
struct Game;

// What zorbsim says when it refuses a run or cannot finish one; it then ends with status 2.
struct SimRefused {
  std::string message;
};

// What a run is given besides its options.
struct SimInputs {
  std::vector<ScriptEvent> events;          // the key script's
  std::unique_ptr<RunRecording> recording;  // what the run records or replays
};

// Refuses folders that are not there, a recording that cannot be replayed on them, a
// screenshot into a folder that is not, and a key script that cannot be read or parsed;
// returns the script's events and the run's recording. A replay's recording gives `options`
// its clock, date, length and player's folder. Warns on stderr about options that do nothing.
SimInputs checked_inputs(SimOptions& options);

class SimRun {
 public:
  // Sets up the machine and opens every output; throws SimRefused.
  SimRun(const SimOptions& options, SimInputs inputs);
  SimRun(const SimRun&) = delete;
  SimRun& operator=(const SimRun&) = delete;

  // Plays until the program ends, the refreshes are spent or it reports an error, then
  // writes the WAV, the text screen and the recording, and prints the outcome (for --verify,
  // the scores the replay reached). Returns the exit status; throws SimRefused.
  int play();

 private:
  void schedule_keys(std::vector<ScriptEvent> events);
  MachineSetup machine_setup();
  // The refresh the machine stands at: its inputs handed in (and recorded), then the WAV
  // and the screenshots of it. False once the program has put up an error report.
  bool at_refresh(uint64_t refresh);
  // With --realtime, waits for the host clock to reach the refresh.
  void pace(uint64_t refresh);
  void on_frame(const Game& game);
  // Each start of the program, the first and every restart: counted, its table logged.
  void program_started(Pc& pc);
  // "ended REFRESH STATUS", "stopped REFRESH" or "error REFRESH"; a replay that went astray
  // is refused, with where.
  std::string outcome_of_run();
  void write_final_outputs();

  const SimOptions options_;
  std::unique_ptr<RunRecording> recording_;  // its host services outlive the machine
  InputSchedule inputs_;
  std::optional<ZorbalonMachine> machine_;
  uint64_t refresh_ = 0;       // the refresh the machine stands at, or runs in
  double host_origin_s_ = -1;  // --realtime: the host time of the machine's time 0
  std::multimap<uint64_t, std::string> shots_;
  WavRecorder wav_;
  std::ofstream trace_;
  std::optional<FameLog> fame_log_;
  std::unique_ptr<Player> player_;
  int program_start_ = 0;  // 1 for the first start, one more at every restart after a game
  bool error_reported_ = false;
};
