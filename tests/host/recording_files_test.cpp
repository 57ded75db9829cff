// The window's recordings in the player's folder: the newest ten kept, only plain files of
// the folder written or removed, never through a link put in a file's or the folder's place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/recording_files.h"
#include "host/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A file that can't be opened reads as an empty string, so a missing one fails the content
// comparisons below.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Directory iteration has no set order, so the names are sorted to compare with a list. Links are
// listed under their own names, and dot files are included.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct RecordingFilesTest : ::testing::Test {
  // Declared first: members are initialised in declaration order, and both paths below are built
  // from this one.
  ScratchFolder scratch{fs::temp_directory_path(), "recordings-test-"};
  fs::path player = scratch.path() / "player";
  fs::path elsewhere = scratch.path() / "elsewhere";
  RecordingFilesTest() {
    fs::create_directory(player);
    fs::create_directory(elsewhere);
  }
};

TEST_F(RecordingFilesTest, TheNewestTenAreKeptAndNothingElseIsTouched) {
  fs::create_directory(player / recordings_folder_name);
  const fs::path folder = player / recordings_folder_name;
  std::ofstream(folder / "notes.txt") << "mine";
  std::ofstream(elsewhere / "target.zrec") << "someone's";
  // This name sorts before every recording's, so a removal that counted links as recordings would
  // take it first.
  fs::create_symlink(elsewhere / "target.zrec", folder / "00000000-000000-00.zrec");
  std::vector<std::string> saved;
  for (int game = 1; game <= 12; ++game) {
    // The time is in seconds since midnight: 9 * 3600 + 5 is 09:00:05, written 090005, and game 1
    // gives the ending -01.
    const std::string name = recording_file_name(2027, 1, 3, 9 * 3600 + 5, game);
    ASSERT_EQ(save_recording_file(player, recordings_folder_name, name, bytes(name)), std::nullopt);
    remove_old_recordings(player);
    saved.push_back(name);
  }
  // Twelve saves with ten kept: the eleventh pushes out game 1 and the twelfth game 2, so games 3
  // to 12 remain.
  std::vector<std::string> expected(saved.begin() + 2, saved.end());
  expected.insert(expected.begin(), "00000000-000000-00.zrec");  // a link: not ours to remove
  expected.push_back("notes.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(folder), expected);
  EXPECT_EQ(read(folder / saved.back()), saved.back());
  EXPECT_EQ(read(elsewhere / "target.zrec"), "someone's");
  EXPECT_EQ(saved.front(), "20270103-090005-01.zrec");
}

TEST_F(RecordingFilesTest, ALinkInTheFoldersOrAFilesPlaceIsNeverWrittenThrough) {
  // The folder a link: refused, and its target gets nothing.
  fs::create_directory_symlink(elsewhere, player / recordings_folder_name);
  EXPECT_NE(save_recording_file(player, recordings_folder_name, "a.zrec", bytes("game")),
            std::nullopt);
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // Keeping 0 makes every recording due for removal, so one reached through the link would not
  // survive.
  remove_old_recordings(player, 0);  // nothing removed through it either
  std::ofstream(elsewhere / "kept.zrec") << "theirs";
  remove_old_recordings(player, 0);
  EXPECT_TRUE(fs::exists(elsewhere / "kept.zrec"));

  // A link in the recording's place, or the scratch file's: the link goes, its target stays.
  fs::remove(player / recordings_folder_name);
  // The remove above took only the link, so a real folder can have its name while kept.zrec stays
  // in elsewhere.
  fs::create_directory(player / recordings_folder_name);
  const fs::path folder = player / recordings_folder_name;
  fs::create_symlink(elsewhere / "kept.zrec", folder / "b.zrec");
  fs::create_symlink(elsewhere / "kept.zrec", folder / ".b.zrec.new");
  ASSERT_EQ(save_recording_file(player, recordings_folder_name, "b.zrec", bytes("game")),
            std::nullopt);
  EXPECT_FALSE(fs::is_symlink(folder / "b.zrec"));
  EXPECT_EQ(read(folder / "b.zrec"), "game");
  EXPECT_EQ(read(elsewhere / "kept.zrec"), "theirs");
  // The listing shows dot files too, so this also proves that .b.zrec.new is gone.
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"b.zrec"}));
}

TEST_F(RecordingFilesTest, ANewRecordingHasTheModesTheUmaskAllowsAndNoMore) {
  // The umask belongs to the whole process, so it is put back before the first ASSERT, which could
  // leave the test early.
  const mode_t before = ::umask(077);
  const auto refusal = save_recording_file(player, "", "c.zrec", bytes("game"));
  ::umask(before);
  ASSERT_EQ(refusal, std::nullopt);
  struct stat info {};
  ASSERT_EQ(::stat((player / "c.zrec").c_str(), &info), 0);
  // The mask drops the file type bits. Read and write for all, 0666, less the umask 077 leaves
  // 0600.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

}  // namespace
