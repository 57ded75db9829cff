// A lock that another game holds for ever: the wait ends, the window stays closable, the
// screen says why it waits, and the entry is kept beside the table for the next game.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "dos/file_name_lock.h"
#include "halloffame/fame_lock.h"
#include "halloffame/fame_records.h"
#include "seam/errors.h"
#include "tests/halloffame/fame_fixture.h"
#include "tests/support/driven_routines.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

std::string defaults() {
  return fame_image(default_rows(), std::vector<std::string>(15, "12/11/95"));
}

constexpr uint64_t wait_bound_refreshes = uint64_t(fame_lock_wait_s * Pc::refresh_hz);

// Pixels of the notice's colour in the band at the foot of the screen.
int notice_pixels(Pc& pc) {
  int count = 0;
  for (int y = 187; y < 200; ++y)
    for (int x = 0; x < 320; ++x) count += pc.get_pixel(x, y) == 7;
  return count;
}

// Another game takes the lock while this one's player types the name, and lets it go
// `held_refreshes` later (never, when nullopt).
struct OtherGame {
  OtherGame(FameFixture& f, std::optional<uint64_t> held_refreshes) {
    const uint64_t start = f.backend.refreshes_passed();
    f.backend.on_refresh = [&f, this, start, held_refreshes](uint64_t refresh) {
      if (refresh == start + 105) {
        lock = std::make_unique<FileNameLock>(f.pc.disk(), fame_file_name);
        lock->take();
        taken_at = refresh;
      }
      if (lock && held_refreshes && refresh == taken_at + *held_refreshes) lock.reset();
      if (lock && refresh == taken_at + 150) {
        notice_seen = notice_pixels(f.pc);
        if (!shot_dir().empty())
          write_screen_png(f.pc.display(), shot_dir() / "fame_lock_wait.png");
      }
    };
  }
  std::unique_ptr<FileNameLock> lock;
  uint64_t taken_at = 0;
  int notice_seen = 0;
};

TEST(FameLock, ALockHeldForEverEndsTheWaitAndKeepsTheEntryForTheNextGame) {
  FameFixture f;
  f.write(fame_file_name, defaults());
  OtherGame other(f, std::nullopt);
  f.game.field.score = 2500;
  f.schedule(typed("Zed") + test_keys::enter, 100, 3);
  const auto start = std::chrono::steady_clock::now();
  hall_of_fame(f.game);
  const double host_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // The bound in the machine's time and the host's, then the word that the entry is kept.
  EXPECT_GE(f.backend.refreshes_passed() - other.taken_at, wait_bound_refreshes);
  EXPECT_GE(host_s, fame_lock_wait_s);
  EXPECT_LT(host_s, fame_lock_wait_s + 5);
  EXPECT_GT(other.notice_seen, 50) << "nothing said the game waits";
  EXPECT_GT(notice_pixels(f.pc), 50) << "nothing said the entry is kept";
  if (!shot_dir().empty()) write_screen_png(f.pc.display(), shot_dir() / "fame_entry_kept.png");
  EXPECT_EQ(f.file(), defaults());
  const std::string kept = f.file(".zorbfame.scr.1.entry");
  ASSERT_EQ(kept.size(), 46u);
  EXPECT_EQ(kept.substr(3, 36), "03/07/26Zed" + std::string(22, ' ') + std::string(3, '\0'));
  EXPECT_EQ(kept.substr(40), "2500  ");

  // The other game is gone; the next game over lets the kept entry in, whatever its score.
  other.lock.reset();
  f.backend.on_refresh = nullptr;
  f.game.field.score = 10;
  f.schedule({test_keys::esc});
  hall_of_fame(f.game);
  EXPECT_EQ(f.file().substr(0, 46),
            "1  03/07/26Zed" + std::string(22, ' ') + std::string(4, '\0') + "2500  ");
  EXPECT_EQ(f.file().substr(46, 12), "2  12/11/95A");
  EXPECT_FALSE(fs::exists(f.machine.dir / ".zorbfame.scr.1.entry"));
}

TEST(FameLock, ALockLetGoDuringTheWaitSavesTheEntryInTheTable) {
  FameFixture f;
  f.write(fame_file_name, defaults());
  OtherGame other(f, 200);
  f.game.field.score = 2500;
  f.schedule(typed("Zed") + test_keys::enter, 100, 3);
  hall_of_fame(f.game);
  EXPECT_GT(other.notice_seen, 50);
  EXPECT_EQ(f.file().substr(11, 3), "Zed");
  EXPECT_FALSE(fs::exists(f.machine.dir / ".zorbfame.scr.1.entry"));
}

TEST(FameLock, TheWindowClosesWhileTheGameWaits) {
  FameFixture f;
  f.write(fame_file_name, defaults());
  FileNameLock held(f.pc.disk(), fame_file_name);
  held.take();
  const uint64_t start = f.backend.refreshes_passed();
  f.backend.on_refresh = [&](uint64_t refresh) {
    if (refresh == start + 100) throw PowerOff{};
  };
  f.game.field.score = 2500;
  EXPECT_THROW(hall_of_fame(f.game), PowerOff);
  EXPECT_EQ(f.backend.refreshes_passed(), start + 100);
  EXPECT_EQ(f.file(), defaults());
}

}  // namespace
