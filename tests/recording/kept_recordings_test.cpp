// A game's recording kept as the window and the page keep it: in recordings/, the newest
// few, and beside the table for an entry of the hall of fame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/recording_files.h"
#include "recording/kept_recordings.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::span<const uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KeptRecordings, EachGameInRecordingsAndAnEntrysBesideTheTable) {
  TempFolder player;
  // The table as game 4's game over left it: its row at the top.
  std::array<char, 47> row{};
  std::snprintf(row.data(), row.size(), "%-3d%-8s%-25s%-4s%-6d", 1, "01/03/27", "Ann", "", 4350);
  std::ofstream(player.path / "zorbfame.scr", std::ios::binary) << row.data();
  std::string last;
  for (int game = 1; game <= int(recordings_kept) + 2; ++game) {
    last = "recording of game " + std::to_string(game);
    const std::string name = recording_file_name(2027, 1, 3, 9 * 3600.0, game);
    std::optional<KeptFameEntry> entry;
    if (game == 4) entry = KeptFameEntry{"01/03/27", 4350, "Ann"};
    EXPECT_EQ(keep_game_recording(player.path, name, entry, bytes_of(last), true), std::nullopt);
  }
  // The newest ten in recordings/; the entry's copy stays beside the table after its game's
  // own has gone from there.
  const std::vector<std::string> kept = names_in(player.path / recordings_folder_name);
  ASSERT_EQ(kept.size(), recordings_kept);
  EXPECT_EQ(kept.front(), "20270103-090000-03.zrec");
  EXPECT_EQ(kept.back(), "20270103-090000-12.zrec");
  EXPECT_EQ(read_file(player.path / recordings_folder_name / kept.back()), last);
  EXPECT_EQ(names_in(player.path),
            (std::vector<std::string>{".zorbfame.scr.lock", "recordings",
                                      "zorbfame-01-03-27-004350-Ann.zrec", "zorbfame.scr"}));
  EXPECT_EQ(read_file(player.path / "zorbfame-01-03-27-004350-Ann.zrec"), "recording of game 4");
}

TEST(KeptRecordings, AFolderThatCannotBeWrittenIsTold) {
  TempFolder player;
  // A file where the recordings folder should be.
  std::ofstream(player.path / recordings_folder_name) << "not a folder";
  const std::optional<std::string> refusal =
      keep_game_recording(player.path, "a.zrec", std::nullopt, bytes_of("x"), true);
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("recordings"), std::string::npos) << *refusal;
  // Missing altogether: told too, and nothing made.
  EXPECT_TRUE(keep_game_recording(player.path / "gone", "a.zrec", KeptFameEntry{"01/03/27", 1, "A"},
                                  bytes_of("x"), true));
  EXPECT_FALSE(fs::exists(player.path / "gone"));
}

TEST(KeptRecordings, TheFilesTheMachineReadsThePlayersOverTheShipped) {
  TempFolder own, shared;
  std::ofstream(shared.path / "VINTO.IMG") << "shipped set";
  std::ofstream(shared.path / "default.pal") << "shipped palette";
  std::ofstream(own.path / "vinto.img") << "the player's set";
  std::ofstream(own.path / "MINE.IMG") << "another";
  std::ofstream(own.path / "zorbfame.scr") << "not read as a game file";
  const std::vector<FileSum> sums = machine_file_sums(own.path, shared.path);
  std::vector<std::string> names;
  names.reserve(sums.size());
  for (const FileSum& sum : sums) names.push_back(sum.name);
  EXPECT_EQ(names, (std::vector<std::string>{"DEFAULT.PAL", "MINE.IMG", "VINTO.IMG"}));
  EXPECT_EQ(sums[2].crc32, build_coder().crc32("the player's set"));
  EXPECT_EQ(sums[0].crc32, build_coder().crc32("shipped palette"));
  EXPECT_EQ(machine_file_sums(own.path, {}).size(), 2u);
}

}  // namespace
