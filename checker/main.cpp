// tallyr: checks the game's support files against the sums they were shipped with.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "checker/checker_table.h"
#include "checker/tallyr.h"
#include "checker/terminal_backend.h"
#include "platform/key_wait_handshake.h"
#include "platform/pc.h"
#include "platform/program.h"

namespace {

// The sums of the shipped files, computed by the build with the checker's own checksum.
constexpr std::array<int32_t, checker_file_count> expected_sums = {
#include "expected_sums.inc"
};

}  // namespace

int main(int argc, char** argv) {
  TerminalBackend backend;
  if (const char* fd = std::getenv(key_wait_fd_variable); fd && std::string(fd) == std::to_string(child_key_wait_fd))
    backend.use_key_wait_channel(child_key_wait_fd);
  Pc pc(backend, ModuleName::tallyr, std::filesystem::current_path());
  pc.terminal_mirror = [&backend](std::string_view bytes) { backend.write(bytes); };
  for (int i = 1; i < argc; ++i) {
    if (i > 1) pc.command_tail += ' ';
    pc.command_tail += argv[i];
  }
  std::vector<int32_t> table = checker_table(expected_sums);
  int status = run_program(pc, [&table](Pc& p) { run_tallyr(p, table); });
  backend.flush();
  return status;
}
