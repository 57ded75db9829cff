// The power can go at any moment of a hall-of-fame save: a child saves two tables in turn,
// the parent kills it after a random number of microseconds, and the file left on disk is
// always one whole table or the other, 690 bytes, readable by the game.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "halloffame/fame_records.h"
#include "backends/headless/headless_backend.h"
#include "pc/pc.h"
#include "dos/safe_save.h"
#include "dos/text_forms.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// Every field of every row differs between the two tables, so a mixed file cannot pass.
FameTable table_with(const std::string& tag, int32_t base_score) {
  FameTable table = default_fame_table();
  for (int row = 1; row <= fame_rows; ++row) {
    set_field(table[row].name, tag + " row " + std::to_string(row));
    set_field(table[row].date, tag == "old" ? "01/02/03" : "11/12/13");
    table[row].score_text = fame_score_text(base_score - row * 10);
    set_field(table[row].reserved, tag.substr(0, 4));
  }
  return table;
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string image_text(const FameTable& table) {
  const auto image = fame_file_image(table);
  return std::string(image.begin(), image.end());
}

// In the child: saves the tables in turn until killed; says "ready" once the machine is up
// (or "x" when it cannot become the unprivileged user it was asked to be).
[[noreturn]] void save_forever(const fs::path& dir, const FameTable& a, const FameTable& b,
                               int ready_fd, bool unprivileged) {
  if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
    (void)!::write(ready_fd, "x", 1);
    ::_exit(4);
  }
  HeadlessBackend backend;
  Pc pc(backend, ModuleName::zorbalon, dir);
  (void)!::write(ready_fd, "r", 1);
  try {
    for (;;) {
      save_fame_file(pc, a);
      save_fame_file(pc, b);
    }
  } catch (...) {
  }
  ::_exit(3);  // a save failed: the parent sees an exit instead of a kill
}

struct KillCounts {
  int left_old = 0, left_new = 0, scratch_left = 0;
  bool skipped = false;
};

// Kills a saving child `kills` times at random moments; checks the table after every kill.
KillCounts kill_saves(TestMachine& m, int kills, bool unprivileged) {
  KillCounts counts;
  const FameTable old_table = table_with("old", 900000);
  const FameTable new_table = table_with("new", 500000);
  const std::string old_image = image_text(old_table), new_image = image_text(new_table);
  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> delay_us(0, 4000);
  for (int kill = 0; kill < kills; ++kill) {
    int fds[2];
    if (::pipe(fds) != 0) {
      ADD_FAILURE() << "pipe";
      return counts;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      save_forever(m.dir, new_table, old_table, fds[1], unprivileged);
    }
    ::close(fds[1]);
    char ready = 0;
    const bool started = ::read(fds[0], &ready, 1) == 1;
    ::close(fds[0]);
    if (ready == 'x') {
      ::waitpid(pid, nullptr, 0);
      counts.skipped = true;
      return counts;
    }
    EXPECT_TRUE(started) << "the child did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      ADD_FAILURE() << "kill " << kill << ": the child ended by itself, status " << status;
      return counts;
    }

    const std::string on_disk = file_bytes(m.dir / fame_file_name);
    if (on_disk.size() != size_t(fame_file_bytes)) {
      ADD_FAILURE() << "kill " << kill << " left " << on_disk.size() << " bytes";
      return counts;
    }
    if (on_disk == old_image) {
      ++counts.left_old;
    } else if (on_disk == new_image) {
      ++counts.left_new;
    } else {
      ADD_FAILURE() << "kill " << kill << " left a table that is neither the old nor the new one";
      return counts;
    }
    if (fs::exists(m.dir / save_scratch_name(fame_file_name))) ++counts.scratch_left;
    // The game reads it back as it lies, whatever the kill left beside it.
    EXPECT_EQ(image_text(read_fame_file(m.pc)), on_disk) << "kill " << kill;
  }
  // Both outcomes must have happened, or the kills did not land inside the saves.
  EXPECT_GT(counts.left_old, 0);
  EXPECT_GT(counts.left_new, 0);
  return counts;
}

constexpr int kills_per_test = 240;

}  // namespace

TEST(FameSaveKills, EveryKillLeavesAWholeOldOrNewTable) {
  TestMachine m;
  save_fame_file(m.pc, table_with("old", 900000));
  const KillCounts counts = kill_saves(m, kills_per_test, false);
  std::printf("%d kills: %d left the old table, %d the new one, %d a half-written scratch file\n",
              kills_per_test, counts.left_old, counts.left_new, counts.scratch_left);

  // A save after all that still works and removes any scratch file.
  const FameTable new_table = table_with("new", 500000);
  save_fame_file(m.pc, new_table);
  EXPECT_EQ(file_bytes(m.dir / fame_file_name), image_text(new_table));
  EXPECT_FALSE(fs::exists(m.dir / save_scratch_name(fame_file_name)));
}

// A folder that takes no new file gets the records written over the old ones in place:
// one write of 690 bytes, which a kill does not split.
TEST(FameSaveKills, KillsDuringInPlaceSavesInAFolderThatRefusesNewFiles) {
  TestMachine m;
  save_fame_file(m.pc, table_with("old", 900000));
  if (::geteuid() == 0) {
    (void)!::chown(m.dir.c_str(), 65534, 65534);
    (void)!::chown((m.dir / fame_file_name).c_str(), 65534, 65534);
  }
  fs::permissions(m.dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  const KillCounts counts = kill_saves(m, kills_per_test, true);
  if (counts.skipped) GTEST_SKIP() << "cannot drop to an unprivileged user here";
  EXPECT_EQ(counts.scratch_left, 0) << "the folder took a new file after all";
  std::printf("%d kills in place: %d left the old table, %d the new one\n", kills_per_test,
              counts.left_old, counts.left_new);
}
