// The hall of fame's files a recording keeps from power-on: the table, its backup and the
// entries kept for later, as plain files of the folder only.
#include "recording/fame_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(FameFiles, TheBackupAndKeptEntriesArePlainFilesOfTheFolderAlone) {
  ScratchFolder scratch{fs::temp_directory_path(), "fame-files-test-"};
  const fs::path folder = scratch.path() / "game", elsewhere = scratch.path() / "elsewhere";
  fs::create_directory(folder);
  fs::create_directory(elsewhere);
  auto put = [](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
  put(folder / "ZorbFame.BAK", "old table");
  put(folder / ".zorbfame.scr.1.entry", "entry one");
  put(folder / ".zorbfame.scr.22.entry", "entry two");
  put(folder / "ZORBFAME.SCR", "the table");
  // None of these: other names, a link, a folder.
  put(folder / "zorbfame.bak.old", "x");
  put(folder / ".zorbfame.scr.entry", "x");
  put(folder / ".zorbfame.scr.3.entry.new", "x");
  put(folder / "zorbfame.scr.1.entry", "x");
  put(elsewhere / "secret", "someone's");
  fs::create_symlink(elsewhere / "secret", folder / ".zorbfame.scr.4.entry");
  fs::create_directory(folder / ".zorbfame.scr.5.entry");

  EXPECT_EQ(fame_files_in(folder), (std::vector<DiskFile>{{".zorbfame.scr.1.entry", "entry one"},
                                                          {".zorbfame.scr.22.entry", "entry two"},
                                                          {"ZorbFame.BAK", "old table"}}));
  EXPECT_EQ(fame_table_file_in(folder), "the table");

  fs::remove(folder / "ZORBFAME.SCR");
  fs::create_symlink(elsewhere / "secret", folder / "zorbfame.scr");
  EXPECT_EQ(fame_table_file_in(folder), std::nullopt);
  EXPECT_EQ(fame_files_in(elsewhere), std::vector<DiskFile>{});
}

}  // namespace
