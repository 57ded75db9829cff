#pragma once
// The host services of a replay: a program the machine starts is not run; a stand-in gives
// the machine the answers the recorded one gave, call by call (its output, its key waits, its
// end), and leaves its result file. A call the recording does not have next means the replay
// has gone another way than the run it replays: ReplayDiverged, never a guess.
#include <cstddef>

#include "host/host_services.h"
#include "recording/recording.h"

struct ReplayDiverged : RecordingError {
  using RecordingError::RecordingError;
};

class ReplayHostServices : public HostServices {
 public:
  // `recording` must outlive this; files go to `inner`.
  ReplayHostServices(const Recording& recording, HostServices& inner)
      : recording_(recording), inner_(inner) {}

  HostFiles& files() override { return inner_.files(); }
  std::unique_ptr<ChildProgram> start_program(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& folder,
                                              const std::vector<std::string>& environment,
                                              bool offer_key_waits) override;
  // The recorded answer, whatever the replay's own folder says (a recording of version 1,
  // which has none: the folder's).
  LockTry answer_lock_try(LockTry host_answer) override;

 private:
  const Recording& recording_;
  HostServices& inner_;
  size_t next_run_ = 0;
  size_t next_lock_answer_ = 0;
  uint32_t lock_answer_used_ = 0;
};
