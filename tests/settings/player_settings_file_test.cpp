// The settings file on disk: read with its problems named, the window's options applied and
// remembered, and saved only into a plain file of the folder, never wider than it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/host_files.h"
#include "settings/player_settings_file.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a new folder of its own, removed with its contents afterwards. The settings file
// is only a path at first; nothing exists there until a test writes or saves it.
struct SettingsFileTest : ::testing::Test {
  SettingsFileTest() {
    // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
    // the X's.
    char pattern[] = "/tmp/zorb-settings-XXXXXX";
    dir = ::mkdtemp(pattern);
    file = dir / "zorbalon.cfg";
  }
  ~SettingsFileTest() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next step reads it.
  void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  std::string read(const fs::path& path) {
    std::ostringstream out;
    out << std::ifstream(path).rdbuf();
    return out.str();
  }
  mode_t mode_of(const fs::path& path) {
    // lstat reports on the path itself, where stat would follow a link to its target.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 0777;
  }
  fs::path dir, file;
  PosixHostFiles files;
};

// Parses the arguments as main would get them, with the program's name first. The parser returns
// either the choices or a message.
WindowChoices options(std::initializer_list<const char*> args) {
  std::vector<const char*> argv{"zorbalon"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto read = read_window_options(int(argv.size()), argv.data());
  // The message is fetched only when the check fails, so std::get<std::string> does not throw on a
  // good result.
  EXPECT_TRUE(std::holds_alternative<WindowChoices>(read)) << std::get<std::string>(read);
  return std::get<WindowChoices>(read);
}

TEST(WindowOptions, ReadTheWindowsChoicesAndRefuseTheRest) {
  const WindowSettings chosen =
      options({"--scale", "3", "--fullscreen", "--scaling", "integer"}).applied_to({});
  EXPECT_EQ(chosen, (WindowSettings{3, true, WindowScaling::integer}));
  // An option not given leaves the file's choice; the last of two wins.
  const WindowSettings file{2, true, WindowScaling::integer};
  EXPECT_EQ(options({}).applied_to(file), file);
  // Only fullscreen was given, so the scale of 2 and the integer scaling still come from the file.
  EXPECT_EQ(options({"--fullscreen", "--window"}).applied_to(file),
            (WindowSettings{2, false, WindowScaling::integer}));
  struct Refused {
    std::vector<const char*> args;
    const char* message;
  };
  const Refused refused[] = {
      {{"--scale"}, "--scale takes a whole number from 1 to 10"},
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 10"},
      {{"--scale", "2.5"}, "--scale takes a whole number from 1 to 10"},
      {{"--scaling", "smooth"}, "--scaling takes sharp or integer"},
      {{"--scaling"}, "--scaling takes sharp or integer"},
      {{"--fulscreen"}, "unknown option --fulscreen (zorbalon --help lists them)"},
      {{"2"}, "unknown option 2 (zorbalon --help lists them)"},
  };
  for (const Refused& r : refused) {
    std::vector<const char*> argv{"zorbalon"};
    argv.insert(argv.end(), r.args.begin(), r.args.end());
    auto read = read_window_options(int(argv.size()), argv.data());
    // This has to stop the test on failure, since std::get would throw on the other alternative.
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << r.message;
    EXPECT_EQ(std::get<std::string>(read), r.message);
  }
}

TEST_F(SettingsFileTest, AMissingFileIsWrittenWithTheDefaultsAndAnUnchangedOneIsLeftAlone) {
  // With no file there, the load reports no problem and hands back the default text to be saved.
  LoadedSettings loaded = load_player_settings(file, {});
  EXPECT_TRUE(loaded.messages.empty());
  ASSERT_TRUE(loaded.text_to_save);
  EXPECT_EQ(*loaded.text_to_save, default_settings_text());

  // The bad second line is reported by number and skipped, while the good lines around it still
  // take effect.
  write(file, "left = a\nbad line\nscale = 2\n");
  loaded = load_player_settings(file, options({"--scale", "2"}));
  ASSERT_EQ(loaded.messages.size(), 1u);
  EXPECT_EQ(loaded.messages[0], file.string() +
                                    ", line 2: a setting reads NAME = VALUE, and \"bad line\" has "
                                    "no \"=\"; the line is left out");
  EXPECT_FALSE(loaded.text_to_save);  // the same scale: nothing to write
  EXPECT_EQ(loaded.settings.keys.action_of({0x1E, false}), GameAction::left);

  loaded = load_player_settings(file, options({"--scaling", "integer"}));
  ASSERT_TRUE(loaded.text_to_save);
  // The player's own lines are kept as they stand, even the bad one, and the window settings the
  // file lacked are added at the end.
  EXPECT_EQ(*loaded.text_to_save,
            "left = a\nbad line\nscale = 2\nfullscreen = no\nscaling = integer\n");
  EXPECT_EQ(loaded.settings.window, (WindowSettings{2, false, WindowScaling::integer}));
}

TEST_F(SettingsFileTest, ASaveReplacesAPlainFileAndKeepsItsPermissions) {
  // The save returns nothing on success and a message when it refuses, so false means saved.
  ASSERT_FALSE(save_settings_file(file, "scale = 2\n", files));
  EXPECT_EQ(read(file), "scale = 2\n");
  ::chmod(file.c_str(), 0600);
  // A leftover under the name of the temporary file must neither block the next save nor survive
  // it.
  write(dir / ".zorbalon.cfg.new", "left over from a crash");
  ASSERT_FALSE(save_settings_file(file, "scale = 3\n", files));
  EXPECT_EQ(read(file), "scale = 3\n");
  EXPECT_EQ(mode_of(file), 0600u);  // never wider than the player made it
  EXPECT_FALSE(fs::exists(dir / ".zorbalon.cfg.new"));
  // Nor narrower by a strict umask: the file stays as the player set it.
  ::chmod(file.c_str(), 0640);
  // Under this umask a newly created file would get 0640 & ~077 = 0600, so the save has to set the
  // mode explicitly. The umask belongs to the whole process and is put back before an assertion
  // can leave the test.
  const mode_t umask_before = ::umask(077);
  const auto refusal = save_settings_file(file, "scale = 4\n", files);
  ::umask(umask_before);
  ASSERT_FALSE(refusal);
  EXPECT_EQ(mode_of(file), 0640u);
}

TEST_F(SettingsFileTest, ASaveNeverGoesThroughALinkNorIntoAFileThatMayNotBeWritten) {
  const fs::path elsewhere = dir / "elsewhere.txt";
  write(elsewhere, "not the game's\n");
  fs::create_symlink(elsewhere, file);
  auto refusal = save_settings_file(file, "scale = 2\n", files);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(*refusal, file.string() + ": the settings are not saved: it is not a plain file");
  // Neither end of the link may change: the target keeps its text, and the link is not replaced by
  // a plain file.
  EXPECT_EQ(read(elsewhere), "not the game's\n");
  EXPECT_TRUE(fs::is_symlink(file));

  // Removes the link and not its target. Otherwise the next write would go through it into
  // elsewhere.txt.
  fs::remove(file);
  write(file, "scale = 1\n");
  ::chmod(file.c_str(), 0444);
  // The folder is still writable, so replacing the file by a rename would succeed in spite of its
  // 0444 mode. The refusal has to come from looking at the file's own permissions.
  refusal = save_settings_file(file, "scale = 2\n", files);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(*refusal, file.string() + ": the settings are not saved: it is read-only");
  EXPECT_EQ(read(file), "scale = 1\n");
  // A refused save leaves no temporary file behind.
  EXPECT_FALSE(fs::exists(dir / ".zorbalon.cfg.new"));
}

}  // namespace
