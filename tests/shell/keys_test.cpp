/*
 * Drives key polling, key repeat and the delay on a test machine and checks the codes and times
 * that come out. Key events go into the machine's BIOS key ring, and poll_key takes them out one
 * at a time: characters as positive codes, other keys as negated scan codes, 0 when nothing waits.
 * Times are read from the machine's own clock, which polling and waiting move on. Each test builds
 * its own machine, so held keys do not carry over.
 */
#include <gtest/gtest.h>

#include "shell/delay.h"
#include "shell/keys.h"
#include "tests/support/test_machine.h"

namespace {

struct KeyCase {
  const char* what;
  std::vector<KeyEvent> held;  // modifiers pressed before the key
  KeyEvent key;
  int16_t code;
};

TEST(PollKey, CodesAsTheBiosGaveThem) {
  const KeyEvent ctrl{scan::ctrl, false, true, 0}, ralt{scan::alt, true, true, 0},
      alt{scan::alt, false, true, 0}, shift{scan::left_shift, false, true, 0};
  const std::vector<KeyCase> cases = {
      {"A", {shift}, {0x1E, false, true, 'A'}, 65},
      {"a", {}, {0x1E, false, true, 'a'}, 97},
      {"a without a host character", {}, {0x1E, false, true, 0}, 97},
      {"Esc", {}, {scan::esc}, 27},
      {"Enter", {}, {scan::enter}, 13},
      {"space", {}, {scan::space, false, true, ' '}, 32},
      {"space with Ctrl", {ctrl}, {scan::space, false, true, ' '}, 32},
      {"space with Alt", {alt}, {scan::space, false, true, ' '}, 32},
      {"Backspace", {}, {scan::backspace}, 8},
      {"Up", {}, {scan::up, true}, -72},
      {"Down", {}, {scan::down, true}, -80},
      {"Left", {}, {scan::left, true}, -75},
      {"Right", {}, {scan::right, true}, -77},
      {"F1", {}, {scan::f1}, -59},
      {"Ctrl+C", {ctrl}, {0x2E, false, true, 'c'}, 3},
      {"Alt+X", {alt}, {0x2D, false, true, 'x'}, -0x2D},
      {"AltGr types the layout's character", {ralt}, {0x12, false, true, 'e'}, 'e'},
      {"a layout's own letter", {}, {0x10, false, true, 'a'}, 'a'},  // AZERTY's A on US Q
  };
  for (const KeyCase& c : cases) {
    TestMachine m;
    // The modifiers stay down and put no code of their own in the ring, or the first poll would
    // return theirs.
    for (const KeyEvent& k : c.held) m.pc.keyboard_event(k);
    m.pc.keyboard_event(c.key);
    EXPECT_EQ(poll_key(m.pc), c.code) << c.what;
    // The second poll must find nothing: an extended key such as Up gives the single code -72, not
    // a zero followed by 72.
    EXPECT_EQ(poll_key(m.pc), 0) << c.what;
  }
}

TEST(PollKey, OldestFirstAndFlush) {
  TestMachine m;
  m.type("xy");
  EXPECT_EQ(poll_key(m.pc), 'x');
  m.type("z");
  EXPECT_EQ(poll_key(m.pc), 'y');
  m.type("w");
  // Both z and w are still waiting here, so the flush has to drop more than one key.
  flush_keyboard(m.pc);
  EXPECT_EQ(poll_key(m.pc), 0);
  EXPECT_EQ(m.pc.peek_byte(0x1A), m.pc.peek_byte(0x1C));  // the segment is the BIOS data area
}

TEST(PollKey, ShiftFlagsFollowEitherCtrlAndAlt) {
  TestMachine m;
  auto flags = [&] {
    m.pc.set_memory_segment(0x40);
    // The mask keeps the Ctrl bit (4) and the Alt bit (8), so both down read as 12.
    return m.pc.peek_byte(0x17) & 0x0C;
  };
  m.pc.keyboard_event({scan::ctrl, true, true});
  m.pc.keyboard_event({scan::ctrl, false, true});
  m.pc.keyboard_event({scan::ctrl, true, false});
  EXPECT_EQ(flags(), 4);  // the left one is still down
  m.pc.keyboard_event({scan::alt, true, true});
  EXPECT_EQ(flags(), 12);
  m.pc.keyboard().release_all(m.pc.memory());  // focus lost
  EXPECT_EQ(flags(), 0);
}

TEST(Typematic, HeldSpaceRepeatsAfter250msAt30PerSecond) {
  TestMachine m;
  set_fastest_repeat_rate(m.pc);
  const double pressed = m.pc.now_s();
  m.pc.keyboard_event({scan::space, false, true, ' '});
  int keys = 0;
  std::vector<double> times;
  while (m.pc.now_s() < pressed + 1.25) {
    m.pc.wait_for_retrace();
    // Takes out all that waits at each retrace, so a key's recorded time is late by about one
    // refresh at most.
    while (poll_key(m.pc) == 32) {
      ++keys;
      times.push_back(m.pc.now_s() - pressed);
    }
  }
  ASSERT_GE(times.size(), 3u);
  EXPECT_NEAR(times[1], 0.25, 0.015);     // first repeat after the delay
  EXPECT_EQ(keys, 1 + 1 + 30);            // the press, then 31 repeats in 1.0 s at 30 a second
  m.pc.keyboard_event({scan::space, false, false, ' '});
  m.pc.sleep_s(1.0);
  EXPECT_EQ(poll_key(m.pc), 0);
}

TEST(Typematic, HostRepeatsOfAHeldKeyAreIgnored) {
  TestMachine m;
  m.pc.keyboard_event({0x1E, false, true, 'a'});
  m.pc.keyboard_event({0x1E, false, true, 'a'});  // the host's own repeat
  EXPECT_EQ(poll_key(m.pc), 'a');
  EXPECT_EQ(poll_key(m.pc), 0);
}

TEST(PollKey, AnEmptyPollLoopRunsOncePerRefresh) {
  TestMachine m;
  const uint64_t start = m.pc.refresh_index(m.pc.now_s());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(poll_key(m.pc), 0);
  // Ten polls fall in ten successive refreshes, and from the first to the tenth is nine steps.
  EXPECT_EQ(m.pc.refresh_index(m.pc.now_s()) - start, 9u);
}

TEST(DelayMs, FirstCallCalibratesThenSleeps) {
  TestMachine m;
  const double start = m.pc.now_s();
  delay_ms(m.pc, 500);
  const double calibration = m.pc.now_s() - start;
  // A BIOS tick lasts about 54.9 ms, so one to two ticks take 0.0549 to 0.1099 s; the bounds sit
  // just outside that.
  EXPECT_GT(calibration, 0.054);  // one to two ticks, not 500 ms
  EXPECT_LT(calibration, 0.111);
  struct Case {
    float ms;
    double expected_s;
  };
  // These calls come after the calibration, so the measured time is the sleep alone. Zero,
  // negative and tiny delays must return practically at once.
  for (Case c : {Case{10, 0.010}, Case{1, 0.001}, Case{0, 0}, Case{-5, 0}, Case{0.001f, 0}}) {
    const double before = m.pc.now_s();
    delay_ms(m.pc, c.ms);
    EXPECT_NEAR(m.pc.now_s() - before, c.expected_s, 0.0002) << c.ms;
  }
}

}  // namespace
