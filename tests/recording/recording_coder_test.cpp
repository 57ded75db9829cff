// The two coders of a recording's body (zlib's and stb's): each reads what the other wrote,
// so a recording made in the window or by zorbsim reads in the page, and one made in the
// page reads in zorbsim.
#include <gtest/gtest.h>

#include <string>

#include "recording/recording.h"
#include "recording/recording_coder.h"

namespace {

// A few minutes of play: keys down and up at uneven steps, a release of all now and then, a
// typed name, and the checker's run, so that the events come to many kilobytes with runs of
// repeats to deflate.
Recording long_recording() {
  Recording r;
  r.header.edition = "page";
  r.header.build = "1.0";
  r.header.game_files = {{"DEFAULT.PAL", 0x9b540acd}, {"VINTO.IMG", 0x79239db6}};
  r.header.start_clock_cs = 10 * 360000;
  r.header.start_date = {2026, 3, 7};
  r.header.end = "stopped 40000";
  r.header.last_refresh = 40000;
  r.fame_table = std::string(690, ' ');
  uint64_t refresh = 0;
  uint32_t noise = 12345;
  for (int i = 0; i < 6000; ++i) {
    noise = noise * 1103515245u + 12345u;
    refresh += 1 + (noise >> 16) % 23;
    const uint8_t scan = uint8_t(0x1D + (noise >> 8) % 3 * 0x1B);  // Ctrl, Alt, Space
    const bool down = i % 2 == 0;
    if (i % 500 == 499)
      r.inputs.push_back({refresh, MachineInputKind::release_all, {}});
    else
      r.inputs.push_back(
          {refresh, MachineInputKind::key, KeyEvent{scan, (noise & 1) != 0, down, 0, 0}});
  }
  for (const char c : std::string("Zed")) {
    refresh += 20;
    r.inputs.push_back({refresh, MachineInputKind::typed, KeyEvent{0x2C, false, true, c, 0}});
  }
  RecordedChildRun checker;
  checker.program = "TALLYR.EXE";
  checker.result_file = "-1\r\n";
  checker.calls = {{ChildCallKind::read_key_waits, 1, "h", 1},
                   {ChildCallKind::read_output, 4000, std::string(4000, 'x'), 1},
                   {ChildCallKind::ended, 0, "", 1}};
  r.child_runs = {checker};
  return r;
}

struct CoderPair {
  const char* name;
  const RecordingCoder& writer;
  const RecordingCoder& reader;
};

const CoderPair coder_pairs[] = {
    {"zlib to stb", zlib_coder(), stb_coder()},
    {"stb to zlib", stb_coder(), zlib_coder()},
    {"stb to stb", stb_coder(), stb_coder()},
    {"zlib to zlib", zlib_coder(), zlib_coder()},
};

TEST(RecordingCoder, EachReadsWhatTheOtherWrote) {
  const Recording written = long_recording();
  const std::string events = code_events(written);
  ASSERT_GT(events.size(), 20'000u);
  for (const CoderPair& pair : coder_pairs) {
    SCOPED_TRACE(pair.name);
    const std::string bytes = write_recording(written, pair.writer);
    const Recording read = read_recording(bytes, pair.reader);
    // The coded events are the whole of what a recording holds beyond its header.
    EXPECT_EQ(code_events(read), events);
    EXPECT_EQ(read.header.edition, "page");
    EXPECT_EQ(read.header.game_files, written.header.game_files);
    EXPECT_EQ(read.header.end, written.header.end);
    // Deflated, not stored: well under the events' own size.
    EXPECT_LT(bytes.size(), events.size() / 2) << pair.writer.name;
  }
}

// A changed byte of the body is refused by either reader, whichever wrote it: the check
// line's CRC-32 is the same sum in both.
TEST(RecordingCoder, EachRefusesAChangedBodyTheOtherWrote) {
  const Recording written = long_recording();
  for (const CoderPair& pair : coder_pairs) {
    SCOPED_TRACE(pair.name);
    std::string bytes = write_recording(written, pair.writer);
    bytes[bytes.size() - 100] = char(bytes[bytes.size() - 100] ^ 0x04);
    EXPECT_THROW(read_recording(bytes, pair.reader), RecordingError);
  }
}

TEST(RecordingCoder, BothSumTheSameCrc32) {
  struct Case {
    std::string bytes;
    uint32_t crc32;
  };
  const Case cases[] = {
      {"", 0x00000000},
      {"123456789", 0xcbf43926},  // the CRC-32's published check value
      {std::string(3, '\0'), 0xff41d912},
      {std::string(100'000, 'z'), 0xffe19724},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 12));
    EXPECT_EQ(stb_coder().crc32(c.bytes), c.crc32);
    EXPECT_EQ(zlib_coder().crc32(c.bytes), c.crc32);
  }
}

// Inflating takes exactly the size asked for: a stream cut short, one that comes to more or
// fewer bytes, or a changed stream are all refused, by both.
TEST(RecordingCoder, InflateRefusesCutStreamsAndOtherSizes) {
  const std::string events = code_events(long_recording());
  for (const RecordingCoder* coder : {&zlib_coder(), &stb_coder()}) {
    for (const RecordingCoder* writer : {&zlib_coder(), &stb_coder()}) {
      SCOPED_TRACE(std::string(writer->name) + " read by " + coder->name);
      const std::string deflated = writer->deflate(events);
      ASSERT_EQ(coder->inflate(deflated, events.size()), events);
      EXPECT_FALSE(coder->inflate(deflated, events.size() - 1));
      EXPECT_FALSE(coder->inflate(deflated, events.size() + 1));
      EXPECT_FALSE(coder->inflate(deflated.substr(0, deflated.size() / 2), events.size()));
      EXPECT_FALSE(coder->inflate(deflated.substr(0, 1), events.size()));
      EXPECT_FALSE(coder->inflate("", events.size()));
    }
  }
}

}  // namespace
