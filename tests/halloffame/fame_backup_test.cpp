// A hall of fame replaced by the built-in table leaves its bytes in zorbfame.bak.
#include <gtest/gtest.h>

#include <filesystem>

#include "halloffame/fame_backup.h"
#include "halloffame/fame_records.h"
#include "seam/errors.h"
#include "tests/halloffame/fame_fixture.h"
#include "tests/support/driven_routines.h"

namespace fs = std::filesystem;

namespace {

std::string defaults() {
  return fame_image(default_rows(), std::vector<std::string>(15, "12/11/95"));
}

void lose_a_game(FameFixture& f) {
  f.game.field.score = 10;
  f.schedule(typed(" "));
  hall_of_fame(f.game);
}

TEST(FameBackup, ReplacedFileIsKeptByteForByteAndOnlyTheLastCopy) {
  // Each replaced file in turn: the copy holds it exactly, whatever an older copy held.
  std::string blank_best =
      fame_image(std::vector<std::pair<std::string, std::string>>(15, {"Ann", "900"}),
                 std::vector<std::string>(15, "01/02/03"));
  blank_best.replace(40, 6, "      ");
  const std::string files[] = {
      "High scores, a file of text\r\n" + std::string(2000, 'x'),  // longer than the table
      blank_best, std::string(5, '\0'),  // not empty, though it reads as nothing
  };
  FameFixture f;
  for (const std::string& old : files) {
    SCOPED_TRACE(old.substr(0, 12));
    f.write("zorbfame.scr", old);
    lose_a_game(f);
    EXPECT_EQ(f.file(fame_backup_name), old);
    EXPECT_EQ(f.file().substr(11, 25), "Arlo Pike" + std::string(16, ' '));  // the defaults
  }
  EXPECT_FALSE(fs::exists(f.machine.dir / ".zorbfame.bak.new"));
}

TEST(FameBackup, NoCopyWhenNothingIsLost) {
  // No file, an empty file, or a table that stays: the last copy is left as it was.
  const std::optional<std::string> tables[] = {std::nullopt, "", defaults()};
  for (const auto& table : tables) {
    SCOPED_TRACE(table ? std::to_string(table->size()) + " bytes" : "no file");
    FameFixture f;
    f.write(fame_backup_name, "an older copy");
    if (table) f.write("zorbfame.scr", *table);
    lose_a_game(f);
    EXPECT_EQ(f.file(fame_backup_name), "an older copy");
    EXPECT_EQ(f.file(), defaults());
  }
}

TEST(FameBackup, CopyThatCannotBeMadeLeavesTheTableAlone) {
  // A folder in the copy's place cannot be replaced: the program ends before the table
  // is overwritten, so the bytes are still in the one place they were.
  FameFixture f;
  const std::string old = "not a table";
  f.write("zorbfame.scr", old);
  fs::create_directory(f.machine.dir / fame_backup_name);
  f.game.field.score = 10;
  EXPECT_THROW(hall_of_fame(f.game), ProgramError);
  EXPECT_EQ(f.file(), old);
}

}  // namespace
