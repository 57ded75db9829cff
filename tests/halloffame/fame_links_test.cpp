// In a folder others may write, a link planted in the place of a hall-of-fame file never
// makes a save write the link's target, and no copy is more readable than its table.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dos/safe_save.h"
#include "halloffame/fame_backup.h"
#include "halloffame/fame_records.h"
#include "tests/halloffame/fame_fixture.h"
#include "tests/support/driven_routines.h"

namespace fs = std::filesystem;

namespace {

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A private file of the player's outside the game folder: what a planted link points at.
struct PrivateFile {
  PrivateFile() {
    fs::create_directory(dir);
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), 0600);
  }
  ~PrivateFile() { fs::remove_all(dir); }
  std::string read() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Nothing of it changed, and nothing new beside it.
  void expect_untouched() const {
    EXPECT_EQ(read(), text);
    EXPECT_EQ(mode_of(path), mode_t(0600));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
  fs::path dir = fs::temp_directory_path() / ("zorb-private-" + std::to_string(::getpid()));
  fs::path path = dir / "diary.txt";
  std::string text = "Dear diary, nobody may read this.\n";
};

struct UmaskFor {  // the usual umask, whatever the test runner's
  UmaskFor() : old(::umask(022)) {}
  ~UmaskFor() { ::umask(old); }
  mode_t old;
};

void play_to_name_entry(FameFixture& f, int32_t score) {
  f.game.field.score = score;
  f.schedule(typed("Zed") + test_keys::enter);
  hall_of_fame(f.game);
}

TEST(FameLinks, ALinkAsTheTableItsLockOrItsBackupIsRefusedByNameAndItsTargetIsUntouched) {
  struct Case {
    const char* name;
    bool to_existing_file;  // else a dangling link, whose target a write would create
  };
  for (const Case c : {Case{fame_file_name, true}, Case{fame_file_name, false},
                       Case{".zorbfame.scr.lock", true}, Case{".zorbfame.scr.lock", false},
                       Case{fame_backup_name, true}, Case{fame_backup_name, false}}) {
    SCOPED_TRACE(std::string(c.name) + (c.to_existing_file ? " to a file" : " dangling"));
    PrivateFile secret;
    FameFixture f;
    const bool table = c.name == std::string(fame_file_name);
    // Not a table: the game would keep it in the backup and start afresh.
    if (!table) f.write(fame_file_name, "not a table");
    const fs::path target = c.to_existing_file ? secret.path : secret.dir / "new.txt";
    fs::create_symlink(target, f.machine.dir / c.name);
    EXPECT_EQ(error_of([&] { play_to_name_entry(f, 2500); }),
              "Link refused: " + std::string(c.name));
    secret.expect_untouched();
    EXPECT_TRUE(fs::is_symlink(f.machine.dir / c.name));
    if (!table) {
      EXPECT_EQ(f.file(), "not a table");
    } else {
      EXPECT_FALSE(fs::exists(f.machine.dir / fame_backup_name));  // the diary is not copied
    }
  }
}

TEST(FameLinks, LinksAsScratchFilesAreReplacedNotFollowed) {
  // The table is text, so the game keeps it in zorbfame.bak and starts the built-in table:
  // each save makes its scratch file anew, a planted link there removed unread.
  for (const char* name : {".zorbfame.scr.new", ".zorbfame.bak.new"}) {
    SCOPED_TRACE(name);
    PrivateFile secret;
    FameFixture f;
    f.write(fame_file_name, "not a table");
    fs::create_symlink(secret.path, f.machine.dir / name);
    play_to_name_entry(f, 2500);
    secret.expect_untouched();
    EXPECT_EQ(f.file(fame_backup_name), "not a table");
    EXPECT_EQ(f.file().substr(11, 3), "Zed");
    EXPECT_FALSE(fs::exists(f.machine.dir / name));
  }
}

TEST(FameLinks, TheTableKeepsItsModeAndItsBackupIsNoMoreReadable) {
  UmaskFor usual;
  for (const mode_t table_mode : {mode_t(0666), mode_t(0640), mode_t(0600)}) {
    SCOPED_TRACE(table_mode);
    FameFixture f;
    f.write(fame_file_name, "not a table");
    ::chmod((f.machine.dir / fame_file_name).c_str(), table_mode);
    play_to_name_entry(f, 2500);
    EXPECT_EQ(mode_of(f.machine.dir / fame_file_name), table_mode);
    // The umask's 0644 would let everyone read a private table's bytes.
    EXPECT_EQ(mode_of(f.machine.dir / fame_backup_name), table_mode & 0644);
  }
}

}  // namespace
