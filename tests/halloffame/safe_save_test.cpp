// Saving the table never loses the old one: crashes, full disks and protected files.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "dos/safe_save.h"
#include "halloffame/fame_records.h"
#include "host/host_files.h"
#include "tests/halloffame/fame_fixture.h"
#include "tests/support/driven_routines.h"

namespace fs = std::filesystem;

namespace {

// Checks what a failed or interrupted save leaves on a real file system. Tests that must be
// killed, drop root or mount a disk do so in a forked child, which sends a short text back through
// a pipe; the parent then looks at the files. Faults come from hooks passed to the save, from a
// file layer whose rename fails, or from real permissions and a real full disk. Throughout, the
// old table must survive or the new one be whole, bytes past the records must stay, and no scratch
// file may remain after a save that returned or reported an error.
constexpr uid_t nobody = 65534;

struct ChildResult {
  int status = 0;  // as waitpid gives it
  // What the body returned, or the text of the exception that ended it; empty if a signal killed
  // the child first.
  std::string report;
};

// Runs `body` in a child process; what it returns comes back as the report.
ChildResult run_in_child(const std::function<std::string()>& body) {
  // Made before the fork so that both processes hold its ends.
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  // The child must not return into the test runner. It leaves through _exit, which runs no
  // destructors or exit handlers, so its copies of the fixtures do not clean up what the parent
  // still uses.
  if (pid == 0) {
    ::close(pipe_fds[0]);
    std::string report;
    try {
      report = body();
    } catch (const ProgramError& e) {
      // An exception cannot cross to the parent, so it travels as text, which the tests compare in
      // full.
      report = std::string("error: ") + e.what();
    } catch (...) {
      report = "unexpected exception";
    }
    (void)!::write(pipe_fds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  ChildResult result;
  char buffer[512];
  // Reads until the end of the pipe, which comes only when no write end is open; that is why the
  // parent closes its own first. Waiting for the child before reading could hang on a report
  // larger than the pipe holds.
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    result.report.append(buffer, size_t(n));
  ::close(pipe_fds[0]);
  ::waitpid(pid, &result.status, 0);
  return result;
}

// The child gives up root, which would write through any permission.
bool become_unprivileged() {
  if (::geteuid() != 0) return true;
  // The group goes first, since after setuid the process may no longer change it. Root cannot be
  // regained, so this belongs in a child only.
  return ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
}

void give_to_unprivileged(const fs::path& dir) {
  // Only root may give files away; any other user already owns what the fixture made.
  if (::geteuid() != 0) return;
  (void)!::chown(dir.c_str(), nobody, nobody);
  // The files follow the folder: creating and renaming depend on the folder's owner and mode,
  // writing in place on the file's.
  for (const auto& entry : fs::directory_iterator(dir))
    (void)!::chown(entry.path().c_str(), nobody, nobody);
}

std::string defaults() {
  return fame_image(default_rows(), std::vector<std::string>(15, "12/11/95"));
}

TEST(SafeSave, CrashBeforeTheRenameLeavesTheOldTableAndTheNextSaveWorks) {
  FameFixture f;
  // The four bytes past the 690 of the table must come through both the broken save and the next
  // one.
  const std::string old = defaults() + "tail";
  f.write("zorbfame.scr", old);
  const std::string fresh(690, 'N');
  const ChildResult child = run_in_child([&] {
    DosDisk disk(f.machine.dir);
    SaveFaults faults;
    // SIGKILL cannot be caught, so the child gets no chance to tidy up, much as in a crash.
    faults.before_rename = [] { ::kill(::getpid(), SIGKILL); };
    save_file_head(disk, "zorbfame.scr",
                   std::span(reinterpret_cast<const uint8_t*>(fresh.data()), fresh.size()),
                   &faults);
    // Reached only if the hook did not run; the assertion on the status then prints it.
    return std::string("survived the crash point");
  });
  ASSERT_TRUE(WIFSIGNALED(child.status)) << child.report;
  EXPECT_EQ(f.file(), old);
  // The new file was complete beside the old one when the power went.
  EXPECT_EQ(f.file(".zorbfame.scr.new"), fresh + "tail");

  // The scratch file is still there, and the next save has to cope with it and leave none behind.
  f.game.field.score = 2500;
  f.schedule(typed("Zed") + test_keys::enter);
  hall_of_fame(f.game);
  // One record of 46 bytes: label 3, date 8, name 3 + 22, reserved 4, score 6.
  EXPECT_EQ(f.file().substr(0, 46),
            "1  03/07/26Zed" + std::string(22, ' ') + std::string(4, '\0') + "2500  ");
  EXPECT_EQ(f.file().substr(690), "tail");
  EXPECT_FALSE(fs::exists(f.machine.dir / ".zorbfame.scr.new"));
}

TEST(SafeSave, FailedWriteReportsDiskFullAndKeepsTheOldFile) {
  FameFixture f;
  f.write("zorbfame.scr", defaults());
  ::chmod((f.machine.dir / "zorbfame.scr").c_str(), 0640);
  const std::array<uint8_t, 690> fresh{};
  // A full disk and a used-up quota must give the same message.
  for (int errno_value : {ENOSPC, EDQUOT}) {
    SaveFaults faults;
    faults.write_errno = errno_value;
    EXPECT_EQ(error_of([&] { save_file_head(f.pc.disk(), "zorbfame.scr", fresh, &faults); }),
              "Disk full");
    EXPECT_EQ(f.file(), defaults());
    EXPECT_FALSE(fs::exists(f.machine.dir / ".zorbfame.scr.new"));
  }
  // The same save without the fault goes through, so the failures left nothing that blocks it.
  save_file_head(f.pc.disk(), "zorbfame.scr", fresh);
  EXPECT_EQ(f.file(), std::string(690, '\0'));
  // The replaced file keeps the 0640 set above rather than the mode of a newly made one.
  EXPECT_EQ(fs::status(f.machine.dir / "zorbfame.scr").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(SafeSave, RealFullDiskKeepsTheOldTable) {
  FameFixture f;
  const fs::path mount_point = f.machine.dir / "small";
  fs::create_directory(mount_point);
  const ChildResult child = run_in_child([&]() -> std::string {
    // Root needs only a new mount namespace; other users must ask for a user namespace with it.
    // Making the mounts private then keeps the small disk from showing outside the child.
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "skip";
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    // 8 KB is two pages of 4 KB. The mount goes away with the namespace when the child ends.
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=8k") != 0) return "skip";
    {
      // The temporary stream closes at the end of this statement, so the table has its room before
      // the filler takes the rest.
      std::ofstream(mount_point / "zorbfame.scr", std::ios::binary) << defaults();
      std::ofstream filler(mount_point / "filler", std::ios::binary);
      // Far more than fits: the write is meant to fail part way, leaving no free page for a
      // scratch file.
      filler << std::string(64 * 1024, 'x');
    }
    DosDisk disk(mount_point);
    const std::array<uint8_t, 690> fresh{};
    // The error is caught here, since the child still has to inspect the small disk that only it
    // can see.
    const std::string error = error_of([&] { save_file_head(disk, "zorbfame.scr", fresh); });
    std::ifstream in(mount_point / "zorbfame.scr", std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (error != "Disk full") return "error was '" + error + "'";
    if (kept != defaults()) return "old table damaged";
    if (fs::exists(mount_point / ".zorbfame.scr.new")) return "scratch file left";
    return "";
  });
  if (child.report == "skip") GTEST_SKIP() << "cannot mount a small disk here";
  EXPECT_EQ(child.report, "");
}

TEST(SafeSave, ReadOnlyTableEndsTheProgramAtTheFirstOpen) {
  FameFixture f;
  f.write("zorbfame.scr", defaults());
  ::chmod((f.machine.dir / "zorbfame.scr").c_str(), 0444);
  // Done after the file is written, so that the table too belongs to the user the child becomes;
  // only its mode 0444 then stands in the way.
  give_to_unprivileged(f.machine.dir);
  const ChildResult child = run_in_child([&]() -> std::string {
    if (!become_unprivileged()) return "cannot drop root";
    // Enough for the top row, so a save that slipped through would change the file.
    f.game.field.score = 5000;
    f.schedule(typed("Zed") + test_keys::enter);
    hall_of_fame(f.game);
    return "no error";
  });
  EXPECT_EQ(child.report, "error: Path/File access error");
  // The child worked on its own copy of the game, but the files are shared, so the parent sees
  // what it left.
  EXPECT_EQ(f.file(), defaults());
}

TEST(SafeSave, FolderThatRefusesNewFilesGetsTheRecordsWrittenInPlace) {
  FameFixture f;
  // 300 bytes are six whole records and 24 bytes of the seventh, so writing in place must also
  // lengthen the file.
  f.write("zorbfame.scr", defaults().substr(0, 300));
  give_to_unprivileged(f.machine.dir);
  ::chmod(f.machine.dir.c_str(), 0555);
  const ChildResult child = run_in_child([&]() -> std::string {
    if (!become_unprivileged()) return "cannot drop root";
    f.game.field.score = 2500;
    f.schedule(typed("Zed") + test_keys::enter);
    hall_of_fame(f.game);
    return "";
  });
  ::chmod(f.machine.dir.c_str(), 0755);
  // The folder is writable again by now, so the fixture can clear it away.
  EXPECT_EQ(child.report, "");
  const std::string file = f.file();
  ASSERT_EQ(file.size(), 690u);
  EXPECT_EQ(file.substr(11, 3), "Zed");
  // The old first row moved down: its own 43 bytes after the label, behind the label of row 2.
  EXPECT_EQ(file.substr(46, 46), "2  " + defaults().substr(3, 43));
}

TEST(SafeSave, NoFileInAFolderThatRefusesIt) {
  FameFixture f;
  give_to_unprivileged(f.machine.dir);
  ::chmod(f.machine.dir.c_str(), 0555);
  const ChildResult child = run_in_child([&]() -> std::string {
    if (!become_unprivileged()) return "cannot drop root";
    hall_of_fame(f.game);
    return "no error";
  });
  ::chmod(f.machine.dir.c_str(), 0755);
  // With neither a file to write into nor leave to create one, there is nothing to fall back on.
  EXPECT_EQ(child.report, "error: Path/File access error");
}

// The real files, but every rename fails with the given errno.
class FailingRename : public PosixHostFiles {
 public:
  explicit FailingRename(int error_number) : error_number_(error_number) {}
  int rename_at(int, const std::string&, const std::string&) override {
    // Fails as the system call does, with -1 and errno. Nothing is moved, so the finished scratch
    // file still lies beside the old table and the save has to remove it.
    errno = error_number_;
    return -1;
  }

 private:
  int error_number_;
};

TEST(SafeSave, AFailedRenameIsReportedOrFallsBackToWritingInPlace) {
  // A folder that refuses only the rename over the old file gets the whole head in place;
  // any other failure is the save's error report, and the old table stays.
  struct Case {
    int rename_errno;
    const char* error;  // "" for the fall-back
  };
  // Only the first three letters of the top name differ, enough to tell the two tables apart.
  const std::string fresh = defaults().replace(11, 3, "Zed");
  const std::span head(reinterpret_cast<const uint8_t*>(fresh.data()), fresh.size());
  for (const Case c : {Case{EPERM, ""}, Case{EACCES, ""}, Case{EIO, "Device I/O error"},
                       Case{ENOSPC, "Disk full"}}) {
    SCOPED_TRACE(c.rename_errno);
    FameFixture f;
    f.write("zorbfame.scr", defaults() + "tail");
    FailingRename files(c.rename_errno);
    EXPECT_EQ(error_of([&] { save_file_head(f.pc.disk(), "zorbfame.scr", head, files); }), c.error);
    // With an error the old records must remain, without one the new; the tail stays in both
    // cases, as writing in place touches only the head.
    EXPECT_EQ(f.file(), (*c.error ? defaults() : fresh) + "tail");
    EXPECT_FALSE(fs::exists(f.machine.dir / ".zorbfame.scr.new"));
  }
}

// A shared folder with the sticky bit: another user's table, which everyone may write,
// cannot be replaced by a rename, so the entry is written into it in place.
TEST(SafeSave, AnotherUsersTableInAStickyFolderGetsTheEntry) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the table to another user";
  FameFixture f;
  f.write("zorbfame.scr", defaults());
  const fs::path table = f.machine.dir / "zorbfame.scr";
  // The table's owner must differ from the child's user, or the sticky bit would not stop the
  // rename.
  constexpr uid_t other_user = 1;  // not the player, who is nobody
  ASSERT_EQ(::chown(table.c_str(), other_user, other_user), 0);
  ASSERT_EQ(::chmod(table.c_str(), 0666), 0);
  // In a sticky folder only the owner of a file, the owner of the folder or root may rename over
  // or remove it, although everyone may create files there.
  ASSERT_EQ(::chmod(f.machine.dir.c_str(), 01777), 0);
  const ChildResult child = run_in_child([&]() -> std::string {
    if (!become_unprivileged()) return "cannot drop root";
    f.game.field.score = 2500;
    f.schedule(typed("Zed") + test_keys::enter);
    hall_of_fame(f.game);
    return "";
  });
  EXPECT_EQ(child.report, "");
  EXPECT_EQ(f.file().substr(0, 46),
            "1  03/07/26Zed" + std::string(22, ' ') + std::string(4, '\0') + "2500  ");
  struct stat st {};
  ASSERT_EQ(::stat(table.c_str(), &st), 0);
  // A table replaced by rename would belong to the child's user; the unchanged owner shows it was
  // written in place.
  EXPECT_EQ(st.st_uid, other_user);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_FALSE(fs::exists(f.machine.dir / ".zorbfame.scr.new"));
}

// A kept entry of another user's in a folder with the sticky bit cannot be removed by this
// player's game: it is left for its owner's, rather than let in again at every game over.
TEST(SafeSave, AnotherUsersKeptEntryInAStickyFolderWaitsForItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the entry to another user";
  FameFixture f;
  f.write("zorbfame.scr", defaults());
  const std::string entry =
      "1  03/07/26Ann" + std::string(22, ' ') + std::string(4, '\0') + "2500  ";
  // An entry kept beside the table, in the same 46 bytes as a record.
  f.write(".zorbfame.scr.1.entry", entry);
  constexpr uid_t other_user = 1;
  ASSERT_EQ(::chown((f.machine.dir / ".zorbfame.scr.1.entry").c_str(), other_user, other_user), 0);
  ASSERT_EQ(::chmod((f.machine.dir / "zorbfame.scr").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(f.machine.dir.c_str(), 01777), 0);
  // Two games, because an entry let in but not removed would come in again at the second.
  for (int game = 1; game <= 2; ++game) {
    const ChildResult child = run_in_child([&]() -> std::string {
      if (!become_unprivileged()) return "cannot drop root";
      // Too low for the table, so any change to the file could come only from the kept entry.
      f.game.field.score = 10;
      f.schedule({test_keys::esc});
      hall_of_fame(f.game);
      return "";
    });
    EXPECT_EQ(child.report, "") << "game " << game;
  }
  EXPECT_EQ(f.file(), defaults());
  EXPECT_TRUE(fs::exists(f.machine.dir / ".zorbfame.scr.1.entry"));

  // Its owner's game lets it in and removes it.
  f.game.field.score = 10;
  // The parent did not drop root, so the sticky bit does not keep it from removing the entry.
  f.schedule({test_keys::esc});
  hall_of_fame(f.game);
  EXPECT_EQ(f.file().substr(11, 3), "Ann");
  // The former first row is now second: the kept 2500 was ranked like a fresh score.
  EXPECT_EQ(f.file().substr(46 + 11, 9), "Arlo Pike");
  EXPECT_FALSE(fs::exists(f.machine.dir / ".zorbfame.scr.1.entry"));
}

}  // namespace
