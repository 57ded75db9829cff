// The sums a recording keeps of the game folder's files, and what a replay's folder is told
// when its files are not those.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "recording/game_files.h"

namespace fs = std::filesystem;

TEST(GameFiles, SumsTheFilesTheMachineReadsByUpperCaseName) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const fs::path folder = fs::temp_directory_path() / ("zorb-sums-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Each file holds its own name as its text. The last three are not among the files summed.
  for (const char* name : {"zorbalon.img", "MINE.IMG", "default.pal", "zorbalon.fnt", "tallyr",
                           "zorbfame.scr", "notes.txt"})
    std::ofstream(folder / name) << name;
  // A link to a summed file is itself left out; otherwise LINK.IMG would stand before MINE.IMG in
  // the list.
  fs::create_symlink(folder / "MINE.IMG", folder / "LINK.IMG");
  const std::vector<FileSum> sums = game_file_sums(folder);
  std::vector<std::string> names;
  names.reserve(sums.size());
  for (const FileSum& sum : sums) names.push_back(sum.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"DEFAULT.PAL", "MINE.IMG", "ZORBALON.FNT", "ZORBALON.IMG"}));
  EXPECT_EQ(sums[1].crc32, 0x31a10fe3u);  // CRC-32 of the bytes "MINE.IMG"
  // Opening truncates the file, and the temporary stream closes at the end of this statement, so
  // the new bytes are in place before the folder is summed again.
  std::ofstream(folder / "MINE.IMG") << "repainted";
  EXPECT_NE(game_file_sums(folder)[1].crc32, sums[1].crc32);
  fs::remove_all(folder);
}

TEST(GameFiles, DifferencesAreNamed) {
  const std::vector<FileSum> recorded = {{"A.IMG", 1}, {"B.PAL", 2}};
  struct Case {
    std::vector<FileSum> here;
    std::string difference;
  };
  // An empty text means no difference. A changed sum, a missing file and an extra one each have
  // their own wording, and several differences are joined by a comma.
  const Case cases[] = {
      {{{"A.IMG", 1}, {"B.PAL", 2}}, ""},
      {{{"A.IMG", 1}, {"B.PAL", 3}}, "B.PAL is not the one recorded with"},
      {{{"B.PAL", 2}}, "A.IMG is missing"},
      {{{"A.IMG", 1}, {"B.PAL", 2}, {"C.IMG", 4}}, "C.IMG was not there when it was recorded"},
      {{}, "A.IMG is missing, B.PAL is missing"},
  };
  for (const Case& c : cases) EXPECT_EQ(game_files_difference(recorded, c.here), c.difference);
}
