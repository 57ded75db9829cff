// A player's own folder laid over an installed one, and which folder a program plays in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "dos/game_folder.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, closed at the end of the statement, so the bytes can be read back as
// soon as this returns. An existing file is replaced; the folder must already exist.
void put(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A file that cannot be opened gives the same empty string as an empty file, so tests that care
// whether it exists ask fs::exists.
std::string got(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The machine's folder is the player's; `shared` is the install under it.
struct Overlay {
  Overlay() {
    fs::create_directories(shared);
    m.pc.disk().set_shared_directory(shared);
  }
  // The install lies beside the machine's folder, not inside it, so it needs its own removal.
  ~Overlay() { fs::remove_all(shared); }
  // Must stay the first member: shared and disk are initialised from it, in order of declaration.
  TestMachine m;
  fs::path shared = m.dir.string() + "-shared";
  DosDisk& disk = m.pc.disk();
};

TEST(SharedFolder, ReadsFallThroughAndThePlayersFileWins) {
  Overlay o;
  put(o.shared / "default.pal", "installed palette");
  put(o.shared / "zorbalon.img", "installed set");
  o.m.write_file("ZORBALON.IMG", "my set");
  EXPECT_EQ(o.disk.find("DEFAULT.PAL"), o.shared / "default.pal");
  // The player's file wins even though the install holds the exact spelling asked for; folder
  // order comes before spelling.
  EXPECT_EQ(o.disk.find("zorbalon.img"), o.m.dir / "ZORBALON.IMG");
  EXPECT_TRUE(o.disk.ordinary_file_exists("default.pal"));
  EXPECT_FALSE(o.disk.find("missing.pal"));

  uint16_t handle = 0, read = 0;
  std::array<uint8_t, 32> buffer{};
  // The handle calls return DOS error numbers instead of throwing: 0 is success, and 5 below is
  // access denied. The second argument is the access mode, 0 for reading and 2 for reading and
  // writing.
  ASSERT_EQ(o.disk.handle_open("DEFAULT.PAL", 0, handle), 0);
  o.disk.handle_read(handle, buffer, read);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + read), "installed palette");
  o.disk.handle_close(handle);
  EXPECT_EQ(o.disk.handle_open("DEFAULT.PAL", 2, handle), 5);  // the install is not written
}

TEST(SharedFolder, TheMenuListsBothFoldersOnce) {
  Overlay o;
  put(o.shared / "zorbalon.img", "x");
  put(o.shared / "VINTO.IMG", "x");
  o.m.write_file("mine.img", "x");
  // Differs from the install's VINTO.IMG only in case. Both become the same upper-case name, which
  // must be listed once, in sorted place among the names of both folders.
  o.m.write_file("Vinto.img", "x");
  std::vector<std::string> found;
  for (auto name = o.disk.find_first("*.IMG"); name; name = o.disk.find_next())
    found.push_back(*name);
  EXPECT_EQ(found, (std::vector<std::string>{"MINE.IMG", "VINTO.IMG", "ZORBALON.IMG"}));
}

TEST(SharedFolder, WritesGoToThePlayersFolder) {
  Overlay o;
  put(o.shared / "zorbfame.scr", std::string(46, 'i'));
  // A record file of the install is changed in the player's copy.
  o.disk.open_file("ZORBFAME.SCR", 1, FileMode::record, 46);
  std::array<uint8_t, 46> record{};
  o.disk.read_record(1, 1, record);
  EXPECT_EQ(record[0], 'i');
  record.fill('p');
  o.disk.write_record(1, 2, record);
  o.disk.close_file(1);
  // The copy keeps the install's lower-case spelling although the file was opened in upper case.
  // It holds the installed record, then the new one written as record 2, 92 bytes in all.
  EXPECT_EQ(got(o.m.dir / "zorbfame.scr"), std::string(46, 'i') + std::string(46, 'p'));
  EXPECT_EQ(got(o.shared / "zorbfame.scr"), std::string(46, 'i'));

  o.disk.open_file("RESULT.TXT", 1, FileMode::output);
  o.disk.write_text(1, "-1\r\n");
  o.disk.close_file(1);
  EXPECT_TRUE(fs::exists(o.m.dir / "RESULT.TXT"));
  EXPECT_FALSE(fs::exists(o.shared / "RESULT.TXT"));
  o.disk.delete_file("result.txt");
  EXPECT_FALSE(fs::exists(o.m.dir / "RESULT.TXT"));

  put(o.shared / "only.dat", "x");
  // The file can be found, so the error is one of access, not "File not found" as for a name in
  // neither folder.
  EXPECT_EQ(error_of([&] { o.disk.delete_file("ONLY.DAT"); }), "Path/File access error");
  EXPECT_TRUE(fs::exists(o.shared / "only.dat"));
}

struct Folders {
  Folders() {
    for (const fs::path& dir : {here, program, user}) fs::create_directories(dir);
  }
  ~Folders() { fs::remove_all(root); }
  // Makes a folder count as holding the game, which takes the executable as well as the palette.
  // The program is an empty file with its execute bit set; it is never run here.
  void make_game(const fs::path& dir) {
    put(dir / "zorbalon", "");
    fs::permissions(dir / "zorbalon", fs::perms::owner_all);
    put(dir / "default.pal", "");
  }
  TestMachine m;  // only for its fresh folder
  // Declared after m and before the three folders, because each is built from the one above. The
  // destructor removes this whole tree.
  fs::path root = m.dir;
  fs::path here = root / "here", program = root / "lib" / "zorbalon", user = root / "user";
};

TEST(ChooseGameFolder, WhereTheGameIsStartedAndWhetherItIsShared) {
  {
    Folders f;  // inside a game folder: that folder, as always
    f.make_game(f.here);
    f.make_game(f.program);
    GameFolder chosen = choose_game_folder(f.here, f.program, f.user);
    EXPECT_EQ(chosen.own, f.here);
    EXPECT_TRUE(chosen.shared.empty());
  }
  {
    Folders f;  // elsewhere: the program's own folder, not "TALLYR.EXE is missing"
    f.make_game(f.program);
    put(f.here / "default.pal", "a palette alone is not a game");
    GameFolder chosen = choose_game_folder(f.here, f.program, f.user);
    EXPECT_EQ(chosen.own, f.program);
    EXPECT_TRUE(chosen.shared.empty());
  }
  {
    Folders f;  // installed: the player's folder over the install, from anywhere
    f.make_game(f.program);
    // The marker's presence alone turns the program's folder into a shared install; the file is
    // empty.
    put(f.program / std::string(shared_folder_marker), "");
    for (const fs::path& start : {f.here, f.program, f.user}) {
      GameFolder chosen = choose_game_folder(start, f.program, f.user);
      EXPECT_EQ(chosen.own, f.user);
      EXPECT_EQ(chosen.shared, f.program);
    }
  }
}

TEST(ChooseGameFolder, ThePlayersFolderIsNeverTheGameFolder) {
  // A game laid into the player's folder, started there: the installed game plays over it.
  Folders f;
  f.make_game(f.program);
  put(f.program / std::string(shared_folder_marker), "");
  f.make_game(f.user);
  // The player's folder holds a complete game and is also the starting folder, which would make
  // any other folder the game folder, with nothing shared.
  GameFolder chosen = choose_game_folder(f.user, f.program, f.user);
  EXPECT_EQ(chosen.own, f.user);
  EXPECT_EQ(chosen.shared, f.program);
}

TEST(SharedFolder, ProgramsRunFromTheGameFolderOnly) {
  Overlay o;
  for (const fs::path& dir : {o.m.dir, o.shared}) {
    put(dir / "tallyr", "#!/bin/sh\n");
    fs::permissions(dir / "tallyr", fs::perms::owner_all);
  }
  o.m.write_file("OTHER.EXE", "x");
  // With an install set, a program is looked for there alone. The player's own tallyr is passed
  // over, the reverse of the rule for data files.
  EXPECT_EQ(o.disk.find_program("TALLYR.EXE"), o.shared / "tallyr");
  EXPECT_FALSE(o.disk.find_program("OTHER.EXE"));
  EXPECT_EQ(o.disk.find("OTHER.EXE"), o.m.dir / "OTHER.EXE");  // still read as data
  // An empty path takes the install away. The machine's folder is then the game folder itself, and
  // its program may run.
  o.disk.set_shared_directory({});
  EXPECT_EQ(o.disk.find_program("TALLYR.EXE"), o.m.dir / "tallyr");
}

TEST(ChooseGameFolder, APlayersFolderThatCannotBeUsedIsStoodInFor) {
  Folders f;
  put(f.root / "a-file", "notes");
  // The first path is the target, which does not exist, so a-link dangles.
  fs::create_symlink(f.root / "nowhere", f.root / "a-link");
  // Each text is only the start of the expected notice. The third stops at the open bracket, since
  // what follows it is not compared.
  const std::pair<fs::path, std::string> cases[] = {
      {f.root / "a-file", (f.root / "a-file").string() + " is a file, not a folder"},
      {f.root / "a-link", (f.root / "a-link").string() + " is a link to nothing"},
      {f.root / "a-file" / "below", (f.root / "a-file" / "below").string() + " cannot be made ("},
      {fs::path(), "there is no home folder (HOME is not set)"},
  };
  for (const auto& [user, why] : cases) {
    SCOPED_TRACE(user);
    fs::path stand_in;
    {
      GameFolder settled = settle_players_folder({user, f.program, {}, {}});
      ASSERT_EQ(settled.notice.size(), 2u);
      EXPECT_EQ(settled.notice[0].rfind("The player's folder cannot be used: " + why, 0), 0u)
          << settled.notice[0];
      EXPECT_EQ(settled.notice[1], "Playing read-only: the hall of fame will not be kept.");
      EXPECT_EQ(settled.shared, f.program);
      stand_in = settled.own;
      EXPECT_NE(stand_in, user);
      EXPECT_TRUE(fs::is_directory(stand_in));
      EXPECT_EQ(fs::status(stand_in).permissions(), fs::perms::owner_all);
    }
    EXPECT_FALSE(fs::exists(stand_in)) << "the stand-in outlived the run";
  }
  // Settling must leave the unusable paths as they were: the file keeps its text, and the link is
  // neither replaced nor followed to create its target.
  EXPECT_EQ(got(f.root / "a-file"), "notes");
  EXPECT_TRUE(fs::is_symlink(f.root / "a-link"));
  EXPECT_FALSE(fs::exists(f.root / "nowhere"));

  GameFolder fine = settle_players_folder({f.user / "new", f.program, {}, {}});
  EXPECT_EQ(fine.own, f.user / "new");
  EXPECT_TRUE(fine.notice.empty());
  EXPECT_TRUE(fs::is_directory(f.user / "new"));
}

TEST(ChooseGameFolder, AReadOnlyGameFolderLiesUnderThePlayersFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every folder";
  Folders f;
  f.make_game(f.here);
  // Without the write bit the folder can still be entered and listed, so the game in it is found
  // but cannot be written to.
  fs::permissions(f.here, fs::perms::owner_read | fs::perms::owner_exec);
  GameFolder chosen = choose_game_folder(f.here, f.program, f.user);
  // Put back before the checks, because the files inside could not be removed at the end without
  // write permission on their folder.
  fs::permissions(f.here, fs::perms::owner_all);
  EXPECT_EQ(chosen.own, f.user);
  EXPECT_EQ(chosen.shared, f.here);
}

TEST(ChooseGameFolder, ThePlayersFolderFollowsXdgDataHome) {
  // Restores a variable as the test found it.
  struct SavedVariable {
    explicit SavedVariable(const char* variable)
        : name(variable), had(std::getenv(variable) != nullptr) {
      // Copied at once, since a later setenv may change the text getenv points to. The had flag
      // keeps an unset variable apart from an empty one, so the destructor can restore either.
      if (had) value = std::getenv(variable);
    }
    ~SavedVariable() { had ? ::setenv(name, value.c_str(), 1) : ::unsetenv(name); }
    const char* name;
    bool had;
    std::string value;
  } data_home("XDG_DATA_HOME"), home("HOME");
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "/somewhere/data", 1);
  EXPECT_EQ(per_user_game_folder(), fs::path("/somewhere/data/zorbalon"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);  // only an absolute path counts
  EXPECT_EQ(per_user_game_folder(), fs::path("/home/player/.local/share/zorbalon"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(per_user_game_folder(), fs::path("/home/player/.local/share/zorbalon"));
  // A relative HOME is resolved once, from here: the checker, run elsewhere, is handed it.
  ::setenv("HOME", "./relhome", 1);
  // The leading "./" must be gone from the result, since paths are compared element by element.
  EXPECT_EQ(per_user_game_folder(), fs::current_path() / "relhome/.local/share/zorbalon");
}

}  // namespace
