// zorbsim: runs the real game headless in a folder, with scripted keys, screenshots, the
// speaker as a WAV and a trace of every frame. Deterministic for a given script, clock and date.
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/info_options.h"
#include "zorbsim/options.h"
#include "zorbsim/recorded_run.h"
#include "zorbsim/sim_run.h"

namespace {

int fail(const std::string& message) {
  std::cerr << "zorbsim: " << message << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = answer_info_option(argc, argv, "zorbsim", zorbsim_usage())) return *status;
  SimOptions options;
  try {
    options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    return fail(error.what());
  }
  if (!options.info.empty()) return print_recording_info(options.info);
  try {
    SimInputs inputs = checked_inputs(options);
    SimRun run(options, std::move(inputs));
    return run.play();
  } catch (const SimRefused& refused) {
    return fail(refused.message);
  }
}
