// tallyr: checks the game's support files against the sums they were shipped with.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "checker/checker_table.h"
#include "checker/tallyr.h"
#include "dos/game_folder.h"
#include "host/info_options.h"
#include "host/key_wait_handshake.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (auto status = answer_info_option(argc, argv, "tallyr", help)) return *status;
  TerminalBackend backend;
  if (const char* fd = std::getenv(key_wait_fd_variable);
      fd && std::string(fd) == std::to_string(child_key_wait_fd))
    backend.use_key_wait_channel(child_key_wait_fd);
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
  Pc pc(backend, ModuleName::tallyr, folder.own);
  pc.disk().set_shared_directory(folder.shared);
  pc.terminal_mirror = [&backend](std::string_view bytes) { backend.write(bytes); };
  for (int i = 1; i < argc; ++i) {
    if (i > 1) pc.command_tail += ' ';
    pc.command_tail += argv[i];
  }
  std::vector<int32_t> table = checker_table(checked_files);
  int status =
      run_program(pc, [&table, &result_folder](Pc& p) { run_tallyr(p, table, result_folder); });
  backend.flush();
  return status;
}
