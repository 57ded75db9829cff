// Two games in one folder: the one that saves last keeps the other's entry.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dos/file_name_lock.h"
#include "halloffame/fame_records.h"
#include "tests/halloffame/fame_fixture.h"
#include "tests/support/driven_routines.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Rows count from 1, so row 1 goes in front of everything, and the last row drops off to keep the
// table's length. The table is taken by value, which leaves the caller's `defaults` unchanged for
// the next case.
Rows insert_row(Rows rows, int row, const std::string& name, const std::string& score) {
  rows.insert(rows.begin() + (row - 1), {name, score});
  rows.pop_back();
  return rows;
}

std::vector<std::string> dates(std::initializer_list<int> new_rows) {
  std::vector<std::string> out(15, "12/11/95");
  for (int row : new_rows) out[row - 1] = "03/07/26";
  return out;
}

struct SavedMeanwhile {
  std::string name, score;
  int expected_row;  // where this game's 2500 ends up
  Rows final_rows;
};

TEST(TwoGames, AnEntrySavedDuringTheNameEntryIsKept) {
  const Rows defaults = default_rows();
  // With 3000 already on top, 2500 goes in at row 2; with 2100 on top, it goes in at row 1 and
  // pushes that entry down to row 2. Either way the two new entries fill rows 1 and 2, so one
  // `dates({1, 2})` serves both cases.
  const SavedMeanwhile cases[] = {
      {"Other", "3000", 2, insert_row(insert_row(defaults, 1, "Other", "3000"), 2, "Zed", "2500")},
      {"Other", "2100", 1, insert_row(insert_row(defaults, 1, "Other", "2100"), 1, "Zed", "2500")},
  };
  for (const SavedMeanwhile& c : cases) {
    SCOPED_TRACE(c.score);
    FameFixture f;
    // The callback gets a running refresh number, so the moment of the other save is counted from
    // here.
    const uint64_t start = f.backend.refreshes_passed();
    f.backend.on_refresh = [&](uint64_t refresh) {
      // The other game ends while this one's player is typing.
      if (refresh == start + 105)
        f.write("zorbfame.scr", fame_image(insert_row(defaults, 1, c.name, c.score), dates({1})));
    };
    f.game.field.score = 2500;
    f.schedule(typed("Zed") + test_keys::enter);
    hall_of_fame(f.game);
    EXPECT_EQ(f.file(), fame_image(c.final_rows, dates({1, 2})));
  }
}

TEST(TwoGames, AScorePushedOutMeanwhileLeavesTheOtherTable) {
  FameFixture f;
  Rows better;
  for (int row = 1; row <= 15; ++row) better.push_back({"Pro " + std::to_string(row), "9000"});
  // No row carries the new date, and all 15 scores beat 2500, so a row added or restamped by this
  // game would show in the byte comparison.
  const std::string theirs = fame_image(better, dates({}));
  const uint64_t start = f.backend.refreshes_passed();
  f.backend.on_refresh = [&](uint64_t refresh) {
    if (refresh == start + 105) f.write("zorbfame.scr", theirs);
  };
  f.game.field.score = 2500;
  f.schedule(typed("Zed") + test_keys::enter);
  hall_of_fame(f.game);
  EXPECT_EQ(f.file(), theirs);
}

TEST(TwoGames, TheLockIsHeldByOneAtATime) {
  TestMachine m;
  std::atomic<bool> second_has_it{false};
  // Declared outside the block so that it can be joined after `first` is gone.
  std::thread second;
  {
    FileNameLock first(m.pc.disk(), "zorbfame.scr");
    first.take();
    EXPECT_FALSE(FileNameLock(m.pc.disk(), "zorbfame.scr").try_take());
    second = std::thread([&] {
      FileNameLock lock(m.pc.disk(), "ZORBFAME.SCR");  // any case: the same lock
      lock.take();
      second_has_it = true;
    });
    // Gives the thread time to reach `take()`; a slow start cannot fail the check, since the flag
    // stays false.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(second_has_it);
  }
  // Joining inside the block would hang: the thread waits for the lock that `first` gives up only
  // when its scope ends.
  second.join();
  EXPECT_TRUE(second_has_it);
}

}  // namespace
