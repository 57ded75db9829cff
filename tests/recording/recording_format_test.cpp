// The recording's file: what is written is read back whole, and bytes that are not a
// recording of this version, whole and unchanged, are refused with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "recording/recording.h"

namespace {

// One sample recording, filled with awkward values, drives most of these tests. write_recording
// turns it into bytes and read_recording turns them back, first untouched and then with lines,
// single bytes or whole ends altered. Damage made to the finished bytes is caught by the file's
// outer checks, so the tests of the events take the parts separately: code_events gives the
// events, and seal_recording puts a matching header on whatever is left of them. A stored fixture
// covers the older version, and the last test covers the clock conversion the header's start time
// depends on.
Recording sample_recording() {
  Recording r;
  r.header.edition = "zorbsim";
  r.header.build = "1.0";
  r.header.game_files = {{"DEFAULT.PAL", 0x0123abcd}, {"ZORBALON.IMG", 0xffffffff}};
  // The last seconds of a day, as centiseconds since midnight: 8280000 + 354000 + 5800 + 7 =
  // 8639807, which the header must show as 23:59:58.07, with its leading zero kept.
  r.header.start_clock_cs = 23 * 360000 + 59 * 6000 + 58 * 100 + 7;
  r.header.start_date = {2031, 2, 28};
  r.header.last_refresh = 123456789;
  r.header.end = "ended 9000 0";
  // The length is passed because the text begins with a zero byte: without it the string would end
  // there and be empty. The nine bytes also hold 0x01 and 0xff, so the table must be kept as raw
  // bytes, not as text.
  r.fame_table = std::string("\0\x01\xff table", 9);
  r.fame_files = {{"zorbfame.bak", std::string("old\0table", 9)}, {".zorbfame.scr.3.entry", ""}};
  KeyEvent left{0x4B, true, true, 0, 0};
  KeyEvent a_up{0x1E, false, false, 'a', 'A'};
  KeyEvent left_up{0x4B, true, false, 0, 0};
  KeyEvent a_down{0x1E, false, true, 'a', 'A'};
  // Refreshes do not decrease, and two inputs share refresh 5, so both a step of nothing and steps
  // of many thousands have to survive. The last input falls on the header's last_refresh.
  r.inputs = {{5, MachineInputKind::key, left},
              {5, MachineInputKind::key, a_up},
              {6, MachineInputKind::key, left_up},
              {300, MachineInputKind::key, a_down},
              {70'000, MachineInputKind::release_all, {}},
              {123456789, MachineInputKind::typed, KeyEvent{0x1C, false, true, '\r', 0}}};
  RecordedChildRun run;
  run.program = "TALLYR.EXE";
  run.result_file = "-1\r\n";
  // Covers answers with and without bytes, values of -1, and repeats above one. The output
  // answer's value, 5, is the length of its bytes, which hold a zero and so need their length
  // given.
  run.calls = {{ChildCallKind::read_key_waits, 1, "h", 1},
               {ChildCallKind::ended, -1, "", 40},
               {ChildCallKind::read_output, 5, std::string("ab\0\x1b[", 5), 1},
               {ChildCallKind::read_output, -1, "", 1},
               {ChildCallKind::ended, 0, "", 1}};
  // The second run has no calls and no result file, which must come back as absent rather than as
  // an empty file.
  r.child_runs = {run, RecordedChildRun{"OTHER.EXE", {}, std::nullopt}};
  r.lock_answers = {{false, false, 700}, {false, true, 1}, {true, false, 1}};
  return r;
}

TEST(RecordingFormat, WhatIsWrittenIsReadBackWhole) {
  const Recording written = sample_recording();
  const std::string bytes = write_recording(written);
  const Recording read = read_recording(bytes);

  EXPECT_EQ(read.header.edition, "zorbsim");
  EXPECT_EQ(read.header.build, "1.0");
  EXPECT_EQ(read.header.game_files, written.header.game_files);
  EXPECT_EQ(read.header.start_clock_cs, written.header.start_clock_cs);
  EXPECT_EQ(read.header.start_date.year, 2031);
  EXPECT_EQ(read.header.start_date.month, 2);
  EXPECT_EQ(read.header.start_date.day, 28);
  EXPECT_EQ(read.header.last_refresh, 123456789u);
  EXPECT_EQ(read.header.end, "ended 9000 0");
  EXPECT_FALSE(read.header.checker_on_host_clock);
  EXPECT_EQ(read.fame_table, written.fame_table);
  EXPECT_EQ(read.fame_files, written.fame_files);
  EXPECT_TRUE(read.lock_answers_recorded);
  EXPECT_EQ(read.lock_answers, written.lock_answers);
  // Asserted, not just expected, because the loop below indexes both lists by the size of one.
  ASSERT_EQ(read.inputs.size(), written.inputs.size());
  for (size_t i = 0; i < read.inputs.size(); ++i) {
    SCOPED_TRACE(i);
    const MachineInput& a = read.inputs[i];
    const MachineInput& b = written.inputs[i];
    EXPECT_EQ(a.refresh, b.refresh);
    EXPECT_EQ(a.kind, b.kind);
    // A release of all keys is written with an empty key in the sample, so there is nothing in it
    // to compare.
    if (a.kind == MachineInputKind::release_all) continue;
    EXPECT_EQ(a.key.scan_code, b.key.scan_code);
    EXPECT_EQ(a.key.layout_character, b.key.layout_character);
    // For a typed key only the scan code and the character are held to the round trip; the other
    // three fields are compared for plain key events alone.
    if (a.kind == MachineInputKind::typed) continue;
    EXPECT_EQ(a.key.extended, b.key.extended);
    EXPECT_EQ(a.key.down, b.key.down);
    EXPECT_EQ(a.key.layout_shifted, b.key.layout_shifted);
  }
  ASSERT_EQ(read.child_runs.size(), 2u);
  EXPECT_EQ(read.child_runs[0].program, "TALLYR.EXE");
  EXPECT_EQ(read.child_runs[0].result_file, "-1\r\n");
  EXPECT_FALSE(read.child_runs[1].result_file);
  const auto& calls = read.child_runs[0].calls;
  ASSERT_EQ(calls.size(), written.child_runs[0].calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].kind, written.child_runs[0].calls[i].kind);
    EXPECT_EQ(calls[i].value, written.child_runs[0].calls[i].value);
    EXPECT_EQ(calls[i].bytes, written.child_runs[0].calls[i].bytes);
    EXPECT_EQ(calls[i].repeat, written.child_runs[0].calls[i].repeat);
  }
}

TEST(RecordingFormat, HeaderReadsAsText) {
  Recording r = sample_recording();
  r.header.checker_on_host_clock = true;
  const std::string bytes = write_recording(r);
  // The header ends at the first blank line. Adding 1 keeps the line end of its last line and
  // drops the blank one.
  const std::string header = bytes.substr(0, bytes.find("\n\n") + 1);
  for (const char* line : {"Zorbalon recording\nversion: 2\nedition: zorbsim\nbuild: 1.0\n",
                           "file: DEFAULT.PAL 0123abcd\nfile: ZORBALON.IMG ffffffff\n",
                           "clock: 23:59:58.07\n", "date: 2031-02-28\n", "refreshes: 123456789\n",
                           "end: ended 9000 0\n", "checker: host clock\n"})
    EXPECT_NE(header.find(line), std::string::npos) << line << "\nin\n" << header;
  // header_text gives the header without its "events: " line, which describes the events and so is
  // known only once they are coded.
  EXPECT_EQ(header_text(r.header), header.substr(0, header.find("events: ")));
  EXPECT_TRUE(read_recording(bytes).header.checker_on_host_clock);
}

TEST(RecordingFormat, LineEndsInNamesCannotForgeHeaderLines) {
  Recording r = sample_recording();
  // Written as it stands, this name would put a second version line in the header. The line end
  // becomes "?", so the edition stays on one line.
  r.header.edition = "x\nversion: 2";
  const Recording read = read_recording(write_recording(r));
  EXPECT_EQ(read.header.edition, "x?version: 2");
}

// Passes only if a RecordingError is thrown whose message holds the given part. An exception of
// another type is not caught here and fails the calling test.
void expect_refused(const std::string& bytes, const std::string& message_part) {
  try {
    read_recording(bytes);
    ADD_FAILURE() << "accepted";
  } catch (const RecordingError& error) {
    EXPECT_NE(std::string(error.what()).find(message_part), std::string::npos) << error.what();
  }
}

TEST(RecordingFormat, RefusesWhatIsNoRecordingOfThisVersion) {
  const std::string good = write_recording(sample_recording());
  // Works on a fresh copy and changes the first match only. The text looked for must be in the
  // file: otherwise find gives npos and replace throws std::out_of_range.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string bytes = good;
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
  };
  struct Case {
    std::string bytes, message;
  };
  // The expected messages also fix the order of the checks: a bad version or an unreadable line is
  // reported as such, although the change also breaks the checksum. The last case alters a figure
  // in a line that still reads well, so only the checksum can tell. The cut at 40 bytes falls
  // inside the edition line, just after the "z" of its name: 19 + 11 + 10.
  const Case cases[] = {
      {"", "not a Zorbalon recording"},
      {"GIF89a", "not a Zorbalon recording"},
      {replaced("version: 2", "version: 3"), "of version 3, and this build reads versions 1 to 2"},
      {replaced("version: 2", "version: 0"), "of version 0, and this build reads versions 1 to 2"},
      {replaced("version: 2\n", ""), "does not say its version"},
      {good.substr(0, 40), "cut short"},
      {good.substr(0, good.size() - 1), "cut short: it holds"},
      {good + "x", "1 bytes after its end"},
      {replaced("clock: 23:59:58.07", "clock: 24:00:00.00"), "cannot read: \"clock: 24:00:00.00\""},
      {replaced("date: 2031-02-28", "date: 2031-13-01"), "cannot read"},
      {replaced("checker: virtual time", "checker: sometimes"), "cannot read"},
      {replaced("edition: zorbsim\n", ""), "no \"edition\" line"},
      {replaced("end: ended 9000 0\n", "end: ended 9000 0\ncolour: blue\n"), "cannot read"},
      {replaced("end: ended 9000 0", "end: ended 9001 0"), "changed or damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    expect_refused(c.bytes, c.message);
  }
}

// Every cut and every changed byte is refused with a RecordingError: none is read as some
// other recording, and none reads past the bytes given.
TEST(RecordingFormat, EveryCutAndEveryChangedByteIsRefused) {
  const std::string good = write_recording(sample_recording());
  // Stops one short of the full size, since the uncut file is a good recording.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_THROW(read_recording(good.substr(0, n)), RecordingError) << "cut at " << n;
  for (size_t i = 0; i < good.size(); ++i) {
    // The lowest and the highest bit: 'v' (0x76) becomes 'w' (0x77), still plain text, or 0xf6,
    // outside ASCII.
    for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80)}) {
      std::string bytes = good;
      bytes[i] = char(uint8_t(bytes[i]) ^ flip);
      EXPECT_THROW(read_recording(bytes), RecordingError) << "byte " << i << " ^ " << int(flip);
    }
  }
}

// The same for the events behind a good header: a cut or a byte more is refused.
TEST(RecordingFormat, EventsCutOrLongerAreRefused) {
  const Recording r = sample_recording();
  const std::string events = code_events(r);
  // The unaltered events must be accepted first, or the refusals below could come from the sealing
  // and would prove nothing about the events.
  EXPECT_NO_THROW(read_recording(seal_recording(r.header, events)));
  for (size_t n = 0; n < events.size(); ++n)
    EXPECT_THROW(read_recording(seal_recording(r.header, events.substr(0, n))), RecordingError)
        << "cut at " << n;
  // The extra byte is sealed in with the rest, so the reader itself must notice that events are
  // left over after the last list.
  EXPECT_THROW(read_recording(seal_recording(r.header, events + '\0')), RecordingError);
  // No table, then a count of inputs far beyond the bytes: refused before any room is taken.
  EXPECT_THROW(read_recording(seal_recording(r.header, std::string("\0\xff\xff\xff\xff\x7f", 6))),
               RecordingError);
}

// A recording of version 1, as zorbsim wrote it before the hall of fame's other files and its
// lock were recorded: read whole, with neither, and its lock left to the replay's own folder.
TEST(RecordingFormat, AVersionOneRecordingIsStillRead) {
  // ZORB_SOURCE_DIR must be set in the environment to the root of the source tree.
  const std::filesystem::path file = std::filesystem::path(std::getenv("ZORB_SOURCE_DIR")) /
                                     "tests/recording/fixtures/zorbsim-version1-named-entry.zrec";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // Makes sure the fixture is still of version 1; if it were written anew in the present version,
  // the test would pass through the wrong reader.
  ASSERT_NE(bytes.find("\nversion: 1\n"), std::string::npos);
  const Recording read = read_recording(bytes);
  EXPECT_EQ(read.header.edition, "zorbsim");
  EXPECT_EQ(read.header.last_refresh, 3808u);
  EXPECT_EQ(read.header.end, "stopped 3808");
  ASSERT_TRUE(read.fame_table);
  ASSERT_EQ(read.fame_table->size(), 690u);
  EXPECT_EQ(read.fame_table->substr(0, 46),
            std::string("1  12/11/95Arlo Pike                r1  -1    "));
  EXPECT_TRUE(read.fame_files.empty());
  // The flag tells a recording that holds no lock answers from one where the lock was really not
  // tried; the empty list alone cannot.
  EXPECT_FALSE(read.lock_answers_recorded);
  EXPECT_TRUE(read.lock_answers.empty());
  // The start-up keys, the walk left and the name typed, each a press and a release.
  ASSERT_FALSE(read.inputs.empty());
  EXPECT_EQ(read.inputs.front().refresh, 100u);
  EXPECT_EQ(read.inputs.front().key.scan_code, 0x1C);
  // The checker at power-on, and again as the game starts afresh after its game over.
  ASSERT_EQ(read.child_runs.size(), 2u);
  for (const RecordedChildRun& run : read.child_runs) {
    EXPECT_EQ(run.program, "tallyr");
    EXPECT_TRUE(run.result_file);
  }

  // Written again, it is of this version, and reads back the same.
  Recording again = read_recording(write_recording(read));
  EXPECT_TRUE(again.lock_answers_recorded);
  // Comparing the coded events covers the table, files, inputs and runs at once. They are equal
  // although lock_answers_recorded now differs.
  EXPECT_EQ(code_events(again), code_events(read));
}

TEST(RecordingFormat, ClockCentisecondsComeBackFromSeconds) {
  // Midnight, the smallest step, 12:00:00.37 and the last centisecond of the day, 8639999. A
  // conversion that cut off instead of rounding could come back one too low where a hundredth has
  // no exact binary value.
  for (int64_t cs : {int64_t(0), int64_t(1), int64_t(12 * 360000 + 37),
                     int64_t(23 * 360000 + 59 * 6000 + 5999)}) {
    EXPECT_EQ(clock_centiseconds(clock_seconds(cs)), cs);
  }
}

}  // namespace
