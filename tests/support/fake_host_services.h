#pragma once
// Host services with nothing of the host behind them: files in a RecordingHostFiles, and
// programs that print what a test gave them, take the keys sent to them and end.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/host_services.h"
#include "tests/support/recording_host_files.h"

class FakeHostServices : public HostServices {
 public:
  HostFiles& files() override { return recorded_files; }
  std::unique_ptr<ChildProgram> start_program(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& folder,
                                              const std::vector<std::string>& environment,
                                              bool offer_key_waits) override;

  // What each program prints, by its file name; a name not here cannot be started.
  std::map<std::string, std::string> outputs;
  // Every start, as the program would see it: its file, its arguments and its folder.
  struct Start {
    std::string program;
    std::vector<std::string> arguments;
    std::filesystem::path folder;
    std::vector<std::string> environment;
    bool offered_key_waits = false;  // the key-wait handshake, for virtual time
  };
  std::vector<Start> starts;
  // The key bytes the programs were sent, all of them in order.
  std::string keys_sent;
  RecordingHostFiles recorded_files;
};
