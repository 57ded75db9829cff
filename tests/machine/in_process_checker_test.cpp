// The checker run in-process, where the host starts no programs, against the built tallyr
// the desktop starts: the game steps through the same screens at every refresh, on the
// shipped folder, with a changed file and with a missing one (whose key wait takes a key).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

#include "checker/in_process_tallyr.h"
#include "host/host_services.h"
#include "host/result_file.h"
#include "keyscript/script.h"
#include "shell/zorbalon_machine.h"
#include "tests/support/in_process_host.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// What one run showed, with one entry in each vector per step taken. The same index in both
// belongs to the same step, so entry 0 is the screen after the first step.
struct Seen {
  std::vector<std::array<TextCell, text_columns * text_rows>> cells;
  std::vector<std::array<uint8_t, screen_width * screen_height>> pixels;
};

// Steps a new machine on the folder, taking the text cells and pixels after each step. A run that
// ends early gives fewer entries than the refreshes asked for.
Seen run(const fs::path& folder, HostServices* host, const std::vector<ScriptEvent>& keys,
         uint64_t refreshes) {
  // Keys that share a refresh go into one step together, in script order.
  std::map<uint64_t, std::vector<KeyEvent>> by_refresh;
  for (const ScriptEvent& event : keys) by_refresh[event.refresh].push_back(event.key);
  MachineSetup setup;
  setup.own_folder = folder;
  setup.host = host;
  ZorbalonMachine machine(setup);
  Seen seen;
  const std::vector<KeyEvent> none;
  // The refresh is read before the step, so a key scripted for 200 is handed to the step that
  // starts at refresh 200.
  while (machine.refresh() < refreshes && !machine.ended()) {
    const auto found = by_refresh.find(machine.refresh());
    machine.step(found == by_refresh.end() ? none : found->second);
    seen.cells.push_back(machine.display().cells());
    seen.pixels.push_back(machine.display().pixels());
  }
  return seen;
}

}  // namespace

TEST(InProcessChecker, TheGameSeesWhatTheBuiltCheckerShows) {
  const std::optional<std::vector<int32_t>> table =
      checker_table_from_text(shipped_checker_table_text());
  ASSERT_TRUE(table.has_value());
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
  };
  const Case cases[] = {
      {"shipped", [](const fs::path&) {}},
      {"palette changed",
       [](const fs::path& dir) {
         // Opened for update, the file keeps its length and only the byte at offset 100 is written
         // over.
         std::FILE* f = std::fopen((dir / "default.pal").c_str(), "r+b");
         ASSERT_NE(f, nullptr);
         std::fseek(f, 100, SEEK_SET);
         std::fputc(0x2a, f);
         std::fclose(f);
       }},
      {"font missing", [](const fs::path& dir) { fs::remove(dir / "zorbalon.fnt"); }},
  };
  const std::vector<ScriptEvent> keys = parse_script("200 key space\n400 key enter\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine program_folder, in_process_folder;
    copy_game_folder(program_folder.dir);
    copy_game_folder(in_process_folder.dir);
    c.spoil(program_folder.dir);
    c.spoil(in_process_folder.dir);
    InProcessHost host(*table);
    // Each run has its own folder, spoiled in the same way, so neither can find what the other
    // wrote. The null host leaves the checker to be started as a program.
    const Seen by_program = run(program_folder.dir, nullptr, keys, 600);
    const Seen in_process = run(in_process_folder.dir, &host, keys, 600);
    // Equal lengths are asserted first, as the loop indexes both runs by the count of one.
    ASSERT_EQ(in_process.cells.size(), by_program.cells.size());
    for (size_t i = 0; i < by_program.cells.size(); ++i) {
      ASSERT_TRUE(in_process.cells[i] == by_program.cells[i]) << "refresh " << i + 1;
      ASSERT_TRUE(in_process.pixels[i] == by_program.pixels[i]) << "refresh " << i + 1;
    }
    EXPECT_FALSE(fs::exists(in_process_folder.dir / RESULT_FILE_NAME));
  }
}

TEST(InProcessChecker, ATableTextThatIsNotFiveSumsIsRefused) {
  // Five such rows are accepted. Four, six, four with a differently shaped fifth, and text with no
  // rows are refused.
  const std::string line = "  {\"DEFAULT.PAL\", 6651907},\n";
  EXPECT_TRUE(checker_table_from_text(line + line + line + line + line).has_value());
  for (const std::string& text :
       {line + line + line + line, line + line + line + line + line + line,
        line + line + line + line + "  {\"X\", 12}\n", std::string("MZ\x90")})
    EXPECT_FALSE(checker_table_from_text(text).has_value()) << text;
}
