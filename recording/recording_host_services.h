#pragma once
// The host services with every answer of a program the machine runs written down: the
// machine's calls and the program's answers in order, and the result file it leaves. Files
// go straight through to the services it wraps. A program run without the key-wait
// handshake, or that breaks it off, runs at the host's speed: the recording then says
// "checker: host clock", and a replay refuses it.
#include "host/host_services.h"
#include "recording/recorder.h"

class RecordingHostServices : public HostServices {
 public:
  RecordingHostServices(HostServices& inner, Recorder& recorder)
      : inner_(inner), recorder_(recorder) {}

  HostFiles& files() override { return inner_.files(); }
  std::unique_ptr<ChildProgram> start_program(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& folder,
                                              const std::vector<std::string>& environment,
                                              bool offer_key_waits) override;
  // A program taken up from a save runs where no recording from power-on follows: not
  // written down.
  std::unique_ptr<ChildProgram> resume_program(const std::filesystem::path& program,
                                               const std::filesystem::path& folder,
                                               const std::vector<std::string>& environment,
                                               ByteReader& saved) override {
    return inner_.resume_program(program, folder, environment, saved);
  }
  LockTry answer_lock_try(LockTry host_answer) override {
    const LockTry answer = inner_.answer_lock_try(host_answer);
    recorder_.lock_try(answer.taken, answer.held_past_bound);
    return answer;
  }

 private:
  HostServices& inner_;
  Recorder& recorder_;
};

// The folder a program was told to leave its result in (empty: none).
std::filesystem::path result_folder_of(const std::vector<std::string>& environment);
