// tallyr: checks the game's support files against the sums they were shipped with.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "checker/checker_table.h"
#include "checker/tallyr.h"
#include "platform/game_folder.h"
#include "platform/info_options.h"
#include "platform/key_wait_handshake.h"
#include "platform/pc.h"
#include "platform/program.h"
#include "platform/terminal/terminal_backend.h"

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
  // An answered option returns its status before the terminal backend is created.
  if (auto status = answer_info_option(argc, argv, "tallyr", help)) return *status;
  TerminalBackend backend;
  // The channel is used only when the variable spells exactly the expected descriptor number; if
  // it is unset or different, the backend stays as constructed.
  if (const char* fd = std::getenv(key_wait_fd_variable);
      fd && std::string(fd) == std::to_string(child_key_wait_fd))
    backend.use_key_wait_channel(child_key_wait_fd);
  const GameFolder folder = choose_game_folder();
  Pc pc(backend, ModuleName::tallyr, folder.own);
  pc.disk().set_shared_directory(folder.shared);
  // Holds the backend by reference, which works because backend is declared before pc and so
  // outlives it.
  pc.terminal_mirror = [&backend](std::string_view bytes) { backend.write(bytes); };
  // Rebuilds one command tail from the split arguments with a blank between them: L and x become
  // "L x", which listing_mode does not accept.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) pc.command_tail += ' ';
    pc.command_tail += argv[i];
  }
  std::vector<int32_t> table = checker_table(checked_files);
  // The table is captured by reference and read through a span, so it must stay alive until
  // run_program returns.
  int status = run_program(pc, [&table](Pc& p) { run_tallyr(p, table); });
  backend.flush();
  return status;
}
