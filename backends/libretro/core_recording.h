#pragma once
// Every game played through the core, recorded (recording/recording.h) from power-on: the
// keys as the core hands them to the machine, the checker's answers and the hall of fame's.
// The recording goes into recordings/ of the player's folder (in the front end's save
// folder) when the game is unloaded or reset, or the program ends, the newest ten kept, so
// zorbsim replays it to that end. A state the front end loads takes the machine where no
// recording from power-on can follow: the recording stops there and is not saved.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "devices/keyboard.h"
#include "host/host_services.h"
#include "recording/recorder.h"
#include "recording/recording_host_services.h"
#include "seam/backend.h"

class CoreRecording {
 public:
  // own: the player's folder; shared: the game's, under it; the machine's power-on clock and
  // date; session: this run's number among the core's, for the file's name; real: the host
  // services whose answers are written down, which outlive this.
  CoreRecording(std::filesystem::path own, const std::filesystem::path& shared,
                double start_time_of_day_s, Backend::Date date, int session, HostServices& real);
  CoreRecording(const CoreRecording&) = delete;
  CoreRecording& operator=(const CoreRecording&) = delete;

  // The machine's host services, with the answers written down; they outlive the machine.
  HostServices& host_services() { return host_; }
  // The keys handed to the machine as it stands at `refresh`.
  void keys(uint64_t refresh, std::span<const KeyEvent> keys);
  void state_loaded() { followed_ = false; }
  // Written once, at the machine's end in zorbsim's words ("stopped REFRESH", "ended REFRESH
  // STATUS"); why not, when it could not be.
  std::optional<std::string> save(uint64_t last_refresh, const std::string& end);

 private:
  std::filesystem::path own_;
  std::string file_name_;
  Recorder recorder_;
  RecordingHostServices host_;
  bool followed_ = true;
  bool saved_ = false;
};
