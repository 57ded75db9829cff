// tallyr: checks the game's support files against the sums they were shipped with.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checker/checker_table.h"
#include "checker/tallyr.h"
#include "dos/game_folder.h"
#include "host/info_options.h"
#include "host/key_wait_handshake.h"
#include "machine/machine_clock.h"
#include "machine/refresh_stepper.h"
#include "pc/pc.h"
#include "pc/program.h"
#include "host/result_file.h"
#include "backends/terminal/terminal_backend.h"

namespace {

// The shipped files and their sums, in the checker's order, computed by the build with the
// checker's own checksum.
constexpr CheckedFile checked_files[] = {
#include "checked_files.inc"
};
static_assert(std::size(checked_files) == checker_file_count,
              "the build's file table is incomplete");

const char* const help =
    "usage: tallyr [L | --version | --help]\n"
    "Checks Zorbalon's five support files against the sums they were shipped with and\n"
    "leaves the verdict for the game; with L, lists the verdict for every file.\n";

// The checker stepped a refresh at a time on a clock of this loop's, the terminal showing
// its text and taking keys while it waits between two refreshes; the exit status.
int step_checker(Pc& pc, MachineClock& clock, TerminalBackend& terminal,
                 std::span<const int32_t> table, const std::filesystem::path& result_folder) {
  std::optional<TallyrSetting> setting;  // made by the program: a short table is its error
  TallyrRun run;
  ProgramLife life;
  RefreshStepper stepper(pc, clock);
  const auto program_step = [&] {
    return step(
        pc, life,
        [&] {
          if (!setting) setting = tallyr_setting(table, result_folder);
          const Step s = step_tallyr(pc, *setting, run);
          if (s.done()) pc.end_program(run.exit_status);
          return s;
        },
        [] {});
  };
  for (;;) {
    stepper.step({}, program_step);
    if (stepper.state().done) return life.status;
    terminal.wait_for_refresh(pc.port(), pc.refresh_time_s(stepper.state().refresh));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = answer_info_option(argc, argv, "tallyr", help)) return *status;
  TerminalBackend terminal;
  if (const char* fd = std::getenv(key_wait_fd_variable);
      fd && std::string(fd) == std::to_string(child_key_wait_fd))
    terminal.use_key_wait_channel(child_key_wait_fd);
  // Run by the game: its folders, and a folder for the result of its own; by hand: chosen
  // as the game chooses them.
  const std::optional<GameFolder> handed = handed_game_folder();
  const GameFolder folder = handed ? *handed : choose_game_folder();
  for (const std::string& line : folder.notice) std::fprintf(stderr, "tallyr: %s\n", line.c_str());
  std::filesystem::path result_folder;
  if (const char* results = std::getenv(result_folder_variable); handed && results) {
    std::error_code ec;
    if (std::filesystem::path(results).is_absolute() && std::filesystem::is_directory(results, ec))
      result_folder = results;
  }
  MachineClock clock(terminal.start_time_of_day_s(), terminal.start_date());
  Pc pc(clock, ModuleName::tallyr, folder.own);
  pc.disk().set_shared_directory(folder.shared);
  pc.terminal_mirror = [&terminal](std::string_view bytes) { terminal.write(bytes); };
  for (int i = 1; i < argc; ++i) {
    if (i > 1) pc.command_tail += ' ';
    pc.command_tail += argv[i];
  }
  const std::vector<int32_t> table = checker_table(checked_files);
  const int status = step_checker(pc, clock, terminal, table, result_folder);
  terminal.flush();
  return status;
}
