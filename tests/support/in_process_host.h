#pragma once
// Host services that start no programs, as the page's and the libretro core's: TALLYR.EXE is
// the checker run in-process over a table, and a run saved with the machine is taken up
// again. The table is the one the build would write for the shipped folder.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "checker/checksum.h"
#include "checker/in_process_tallyr.h"
#include "host/host_files.h"
#include "host/host_services.h"
#include "tests/support/test_machine.h"

// The table's text for the shipped folder, ZORBALON.EXE summed from `game_file` (by
// default the folder's own zorbalon).
inline std::string shipped_checker_table_text(std::filesystem::path game_file = {}) {
  const std::filesystem::path game = game_dir();
  if (game_file.empty()) game_file = game / "zorbalon";
  const char* const names[] = {"ZORBALON.EXE", "DEFAULT.PAL", "ZORBALON.FNT", "VINTO.IMG",
                               "ZORBALON.IMG"};
  const std::vector<std::string> paths = {
      game_file.string(), (game / "default.pal").string(), (game / "zorbalon.fnt").string(),
      (game / "VINTO.IMG").string(), (game / "zorbalon.img").string()};
  const std::vector<int32_t> sums = checksum_files(paths);
  std::string text;
  for (size_t i = 0; i < sums.size(); ++i)
    text += std::string("  {\"") + names[i] + "\", " + std::to_string(sums[i]) + "},\n";
  return text;
}

class InProcessHost : public HostServices {
 public:
  explicit InProcessHost(std::vector<int32_t> table, std::filesystem::path game_file = {})
      : table_(std::move(table)), game_file_(std::move(game_file)) {}
  HostFiles& files() override { return files_; }
  std::unique_ptr<ChildProgram> start_program(const std::filesystem::path&,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& folder,
                                              const std::vector<std::string>& environment,
                                              bool) override {
    ++started;
    return start_in_process_tallyr({.table = table_, .game_file = game_file_}, folder, arguments,
                                   environment);
  }
  std::unique_ptr<ChildProgram> resume_program(const std::filesystem::path&,
                                               const std::filesystem::path& folder,
                                               const std::vector<std::string>& environment,
                                               ByteReader& saved) override {
    ++resumed;
    return resume_in_process_tallyr(game_file_, folder, environment, saved);
  }

  int started = 0, resumed = 0;

 private:
  std::vector<int32_t> table_;
  std::filesystem::path game_file_;
  PosixHostFiles files_;
};
