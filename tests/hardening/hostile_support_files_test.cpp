// Support files made to hurt: every one is refused with a report that names the problem,
// and nothing lands outside the array it was meant for.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "assets/assets.h"
#include "assets/loaders.h"
#include "dos/dos_disk.h"
#include "pc/pc.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr int16_t guard_word = 0x5A5A;
constexpr size_t guard_words = 16;

std::string image_file(size_t data_bytes, unsigned length_field, char fill = 'x') {
  std::string file = {
      char(0xFD), 0, 0, 0, 0, char(length_field & 0xFF), char((length_field >> 8) & 0xFF)};
  return file + std::string(data_bytes, fill);
}

// An array of `words` with guard words on both sides, as the loader's destination.
struct GuardedArray {
  explicit GuardedArray(size_t words) : storage(words + 2 * guard_words, guard_word) {}
  std::span<int16_t> dest() {
    return std::span<int16_t>(storage).subspan(guard_words, storage.size() - 2 * guard_words);
  }
  bool guards_intact() const {
    return std::all_of(storage.begin(), storage.begin() + guard_words,
                       [](int16_t w) { return w == guard_word; }) &&
           std::all_of(storage.end() - guard_words, storage.end(),
                       [](int16_t w) { return w == guard_word; });
  }
  std::vector<int16_t> storage;
};

// The report's message for loading the file into a guarded array ("" when it loaded).
std::string load_into(TestMachine& m, const std::string& name, GuardedArray& array) {
  try {
    m.pc.load_image_file(name, array.dest());
  } catch (const ProgramError& error) {
    return error.what();
  }
  return "";
}

constexpr size_t palette_bytes = 1536, font_bytes = 8960, sheet_bytes = 12870;

}  // namespace

TEST(HostileSupportFiles, LengthAndSizeLiesAreRefusedAndNothingIsWrittenOutsideTheArray) {
  struct Case {
    const char* file;   // as it lies on the disk
    size_t dest_bytes;  // the array it is loaded into
    std::string bytes;
    std::string message;  // "" when it must load
  };
  const Case cases[] = {
      {"default.pal", palette_bytes, image_file(palette_bytes + 1, palette_bytes + 1),
       "Bad file length: DEFAULT.PAL"},
      {"default.pal", palette_bytes, image_file(palette_bytes, 0xFFFF),
       "Bad file length: DEFAULT.PAL"},
      {"zorbalon.fnt", font_bytes, image_file(font_bytes + 2, font_bytes + 2),
       "Bad file length: ZORBALON.FNT"},
      {"zorbalon.img", sheet_bytes, image_file(sheet_bytes + 1, sheet_bytes + 1),
       "Bad file length: ZORBALON.IMG"},
      // The header promises more than the file holds.
      {"zorbalon.fnt", font_bytes, image_file(font_bytes - 1, font_bytes),
       "File too short: ZORBALON.FNT"},
      {"VINTO.IMG", sheet_bytes, image_file(10, sheet_bytes), "File too short: VINTO.IMG"},
      // Empty, or cut inside the header.
      {"default.pal", palette_bytes, "", "File too short: DEFAULT.PAL"},
      {"zorbalon.img", sheet_bytes, std::string("\xFD\x00\x00\x00\x00\x06", 6),
       "File too short: ZORBALON.IMG"},
      // The largest files that fit load, byte for byte up to the array's last word.
      {"default.pal", palette_bytes, image_file(palette_bytes, palette_bytes, 'p'), ""},
      {"zorbalon.img", sheet_bytes, image_file(sheet_bytes + 500, sheet_bytes, 's'), ""},
      {"zorbalon.fnt", font_bytes, image_file(0, 0), ""},
  };
  for (const Case& c : cases) {
    TestMachine m;
    m.write_file(c.file, c.bytes);
    GuardedArray array(c.dest_bytes / 2);
    EXPECT_EQ(load_into(m, c.file, array), c.message)
        << c.file << ", " << c.bytes.size() << " bytes";
    EXPECT_TRUE(array.guards_intact()) << c.file << ", " << c.bytes.size() << " bytes";
    const auto dest = array.dest();
    const size_t loaded =
        c.message.empty()
            ? std::min(c.dest_bytes, c.bytes.size() - std::min<size_t>(c.bytes.size(), 7))
            : 0;
    // A refused file leaves the array untouched; a loaded one fills exactly its length.
    for (size_t word = 0; word < dest.size(); ++word) {
      const int16_t want =
          word * 2 < loaded ? int16_t(uint8_t(c.bytes[7 + word * 2]) * 257) : guard_word;
      ASSERT_EQ(dest[word], want) << c.file << " word " << word;
    }
  }
}

TEST(HostileSupportFiles, AFolderOrAnUnreadableFileIsAnAccessErrorNotAShortFile) {
  TestMachine m;
  fs::create_directory(m.dir / "default.pal");
  GuardedArray palette(palette_bytes / 2);
  EXPECT_EQ(load_into(m, "DEFAULT.PAL", palette), "Path/File access error");
  EXPECT_TRUE(palette.guards_intact());

  // Root reads through any permission, so the unreadable case runs as nobody.
  m.write_file("zorbalon.fnt", image_file(font_bytes, font_bytes));
  ::chmod((m.dir / "zorbalon.fnt").c_str(), 0200);
  ::chmod(m.dir.c_str(), 0777);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string report = "skip";
    if (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) {
      GuardedArray font(font_bytes / 2);
      report = load_into(m, "zorbalon.fnt", font);
      if (!font.guards_intact() || font.dest()[0] != guard_word) report += " (array written)";
    }
    (void)!::write(fds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
  if (report == "skip") GTEST_SKIP() << "cannot drop to an unprivileged user here";
  EXPECT_EQ(report, "Path/File access error");
}

// A pipe would block the open until someone writes to it and a device never ends, so the
// game and the checker both refuse anything that is not a plain file before opening it.
TEST(HostileSupportFiles, APipeOrADeviceIsRefusedWithoutWaitingOrReadingForever) {
  TestMachine m;
  ASSERT_EQ(::mkfifo((m.dir / "default.pal").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", m.dir / "zorbalon.fnt");
  // Should an open block after all, a late writer lets it go on, so the test fails, not hangs.
  std::atomic<bool> done{false};
  std::thread unblock([&] {
    for (int i = 0; i < 60 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int fd = ::open((m.dir / "default.pal").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  struct Case {
    const char* name;
    size_t dest_bytes;
  } cases[] = {{"DEFAULT.PAL", palette_bytes}, {"zorbalon.fnt", font_bytes}};
  for (const Case& c : cases) {
    GuardedArray array(c.dest_bytes / 2);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(load_into(m, c.name, array), "Path/File access error") << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
        << c.name << " waited";
    EXPECT_TRUE(array.guards_intact()) << c.name;
    uint16_t handle = 0;
    EXPECT_EQ(m.pc.disk().handle_open(c.name, 0, handle), 5) << c.name << ": the checker's open";
    try {
      m.pc.disk().open_file(c.name, 1, FileMode::input);
      ADD_FAILURE() << c.name << " opened as a text file";
      m.pc.disk().close_file(1);
    } catch (const ProgramError& error) {
      EXPECT_STREQ(error.what(), "Path/File access error") << c.name;
    }
  }
  done = true;
  unblock.join();
}

TEST(HostileSupportFiles, SpriteZeroOfNoSizeOrOfAHugeSizeIsRefusedByName) {
  struct Case {
    int16_t word0, word1;
    bool loads;
  } cases[] = {
      {0, 0, false},   {255 * 8, 255, false}, {255, 255, false},  // 255 bits wide is 31 pixels
      {-8, 14, false}, {160, -1, false},      {7, 14, false},     // under one pixel wide
      {160, 14, true},
  };
  for (const Case& c : cases) {
    TestMachine m;
    std::string file = image_file(sheet_bytes, sheet_bytes, '\0');
    file[7] = char(c.word0 & 0xFF);
    file[8] = char((c.word0 >> 8) & 0xFF);
    file[9] = char(c.word1 & 0xFF);
    file[10] = char((c.word1 >> 8) & 0xFF);
    m.write_file("odd.img", file);
    Assets assets;
    std::string message;
    try {
      load_sprite_sheet(m.pc, assets, "odd.img");
    } catch (const ProgramError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, c.loads ? "" : "Bad sprite size in image set: ODD.IMG")
        << c.word0 << " x " << c.word1;
    if (c.loads) {
      EXPECT_EQ(assets.sprite_words, 143);
    }
  }
}

// Two spellings of one DOS name: the spelling asked for wins, else the first in byte order
// ("VINTO.IMG" sorts before "vinto.img"). The menu shows the name once, in capitals, so the
// game loads the capitals' file, the same one the checker sums.
TEST(HostileSupportFiles, NamesThatDifferOnlyInCaseResolveTheSameWayForGameAndChecker) {
  TestMachine m;
  m.write_file("VINTO.IMG", image_file(4, 4, 'U'));
  m.write_file("vinto.img", image_file(4, 4, 'l'));
  m.write_file("Zorb.img", image_file(4, 4, 'Z'));
  m.write_file("zORB.img", image_file(4, 4, 'z'));
  struct Case {
    const char* asked;
    char loaded;
  } cases[] = {
      {"VINTO.IMG", 'U'}, {"vinto.img", 'l'}, {"Vinto.Img", 'U'},
      {"ZORB.IMG", 'Z'},  {"zorb.img", 'Z'},  {"zORB.img", 'z'},
  };
  for (const Case& c : cases) {
    std::array<int16_t, 2> dest{};
    m.pc.load_image_file(c.asked, dest);
    EXPECT_EQ(dest[0], int16_t(uint8_t(c.loaded) * 257)) << c.asked;
  }

  std::vector<std::string> listed;
  for (auto name = m.pc.disk().find_first("*.img"); name; name = m.pc.disk().find_next())
    listed.push_back(*name);
  EXPECT_EQ(listed, (std::vector<std::string>{"VINTO.IMG", "ZORB.IMG"}));

  uint16_t handle = 0, got = 0;
  ASSERT_EQ(m.pc.disk().handle_open("VINTO.IMG", 0, handle), 0);
  std::array<uint8_t, 8> bytes{};
  ASSERT_EQ(m.pc.disk().handle_read(handle, bytes, got), 0);
  EXPECT_EQ(got, 8);
  EXPECT_EQ(bytes[7], 'U');
  m.pc.disk().handle_close(handle);
}
