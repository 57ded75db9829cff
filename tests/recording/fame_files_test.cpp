// The hall of fame's files a recording keeps from power-on: the table, its backup and the
// entries kept for later, as plain files of the folder only; and laid out again for a replay.
#include "recording/fame_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/scratch_folder.h"
#include "recording/recording.h"

namespace fs = std::filesystem;

namespace {

TEST(FameFiles, TheBackupAndKeptEntriesArePlainFilesOfTheFolderAlone) {
  ScratchFolder scratch{fs::temp_directory_path(), "fame-files-test-"};
  const fs::path folder = scratch.path() / "game", elsewhere = scratch.path() / "elsewhere";
  fs::create_directory(folder);
  fs::create_directory(elsewhere);
  auto put = [](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
  // The mixed case is deliberate: the backup is found whatever the case of its name, and line by
  // line the result must give the name as the folder spells it.
  put(folder / "ZorbFame.BAK", "old table");
  put(folder / ".zorbfame.scr.1.entry", "entry one");
  put(folder / ".zorbfame.scr.22.entry", "entry two");
  // The table must stay out of the list of backup and entries; only fame_table_file_in gives its
  // text.
  put(folder / "ZORBFAME.SCR", "the table");
  // None of these: other names, a link, a folder.
  put(folder / "zorbfame.bak.old", "x");
  put(folder / ".zorbfame.scr.entry", "x");
  put(folder / ".zorbfame.scr.3.entry.new", "x");
  put(folder / "zorbfame.scr.1.entry", "x");
  put(elsewhere / "secret", "someone's");
  // The link's own name would pass as an entry and its target is a plain file, so only a check
  // that does not follow links keeps "someone's" out.
  fs::create_symlink(elsewhere / "secret", folder / ".zorbfame.scr.4.entry");
  fs::create_directory(folder / ".zorbfame.scr.5.entry");

  // Vector equality makes the order count too. A directory iterator promises none, so the expected
  // order is by name: '.' sorts before 'Z', and "1" before "22".
  EXPECT_EQ(fame_files_in(folder), (std::vector<DiskFile>{{".zorbfame.scr.1.entry", "entry one"},
                                                          {".zorbfame.scr.22.entry", "entry two"},
                                                          {"ZorbFame.BAK", "old table"}}));
  EXPECT_EQ(fame_table_file_in(folder), "the table");

  // The real table goes first, so that the link put in its place is the only candidate left.
  fs::remove(folder / "ZORBFAME.SCR");
  fs::create_symlink(elsewhere / "secret", folder / "zorbfame.scr");
  EXPECT_EQ(fame_table_file_in(folder), std::nullopt);
  EXPECT_EQ(fame_files_in(elsewhere), std::vector<DiskFile>{});
}

TEST(FameFiles, AReplayLaysOutTheRecordedBackupAndEntriesAsFoundAtPowerOn) {
  ScratchFolder scratch{fs::temp_directory_path(), "fame-files-test-"};
  // The explicit length 9 (3 + 1 + 5) keeps the zero byte and what follows it; without it the
  // string would end at "old". The names are in sorted order because the list is compared whole
  // with what fame_files_in reads back.
  const std::vector<DiskFile> recorded{{".zorbfame.scr.3.entry", "kept entry"},
                                       {"ZORBFAME.BAK", std::string("old\0table", 9)}};
  lay_out_fame_files(recorded, scratch.path());
  EXPECT_EQ(fame_files_in(scratch.path()), recorded);
  // What the folder holds besides: nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 2);
}

TEST(FameFiles, AReplayRefusesFilesThatAreNoneOfTheHallOfFamesOrAlreadyThere) {
  struct Case {
    const char* what;
    std::string name;
  };
  // The first three are refused for their names, the last two because the name is taken. The path
  // case begins and ends like an entry, but from "replay" its two ".." steps lead to x.entry in
  // the scratch folder, which is looked for below.
  for (const Case& c : {Case{"another file of the folder", "zorbalon.cfg"},
                        Case{"the table itself", "zorbfame.scr"},
                        Case{"a path out of the folder", ".zorbfame.scr.1/../../x.entry"},
                        Case{"a file there already", "zorbfame.bak"},
                        Case{"a link there already", ".zorbfame.scr.2.entry"}}) {
    ScratchFolder scratch{fs::temp_directory_path(), "fame-files-test-"};
    const fs::path folder = scratch.path() / "replay";
    fs::create_directory(folder);
    std::ofstream(folder / "zorbfame.bak") << "there before";
    std::ofstream(scratch.path() / "target") << "someone's";
    fs::create_symlink(scratch.path() / "target", folder / ".zorbfame.scr.2.entry");
    EXPECT_THROW(lay_out_fame_files({{c.name, "recorded"}}, folder), RecordingError) << c.what;
    // The target is read by its own path, so a write that went through the link would show here.
    std::ifstream backup(folder / "zorbfame.bak"), target(scratch.path() / "target");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), "there before") << c.what;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "someone's") << c.what;
    EXPECT_FALSE(fs::exists(folder / "zorbalon.cfg") || fs::exists(folder / "zorbfame.scr") ||
                 fs::exists(scratch.path() / "x.entry"))
        << c.what;
  }
}

}  // namespace
