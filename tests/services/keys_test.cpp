/*
 * Drives the keyboard and delay services on a simulated machine whose clock moves only as the
 * tests and the services wait. Key events or raw ring entries go in at the machine's end, and
 * poll_key takes them out one at a time as signed codes: positive for a character, negative for a
 * key without one, 0 for nothing waiting. The repeat tests depend on simulated time passing
 * between a press and the polls. The delay tests need a first call for calibration before a
 * requested time is honoured.
 */
#include <gtest/gtest.h>

#include "services/delay.h"
#include "services/keys.h"
#include "tests/support/driven_routines.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

// One key press and the code it must give. The held keys go down first, in order, and are not
// released before the poll.
struct KeyCase {
  const char* what;
  std::vector<KeyEvent> held;  // modifiers pressed before the key
  KeyEvent key;
  int16_t code;
};

// A key with a character gives that character, and one without gives its negated code: Alt+X is
// scan code 0x2D and so -0x2D. Some combinations have a code of their own instead, as F1 is -59
// (0x3B) but Shift+F1 is -0x54.
TEST(PollKey, CodesAsTheBiosGaveThem) {
  // The fields run scan code, extended, down, character, shifted character. Entries below that
  // stop early, such as {scan::esc}, rely on the defaults, which make them presses.
  const KeyEvent ctrl{scan::ctrl, false, true, 0}, ralt{scan::alt, true, true, 0},
      alt{scan::alt, false, true, 0}, shift{scan::left_shift, false, true, 0};
  const std::vector<KeyCase> cases = {
      {"A", {shift}, {0x1E, false, true, 'a', 'A'}, 65},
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
      {"Alt+Esc has no character", {alt}, {scan::esc}, -1},
      {"Right Alt+Esc neither", {ralt}, {scan::esc}, -1},
      {"Alt+Enter", {alt}, {scan::enter}, -0x1C},
      {"Alt+Backspace", {alt}, {scan::backspace}, -0x0E},
      {"Alt+Tab", {alt}, {scan::tab}, -0xA5},
      {"Esc with Ctrl is still Esc", {ctrl}, {scan::esc}, 27},
      {"a layout's own letter", {}, {0x10, false, true, 'a'}, 'a'},  // AZERTY's A on US Q
      {"Shift+F1", {shift}, {scan::f1}, -0x54},
      {"Ctrl+F10", {ctrl}, {scan::f10}, -0x67},
      {"Alt+F2", {alt}, {0x3C}, -0x69},
      {"F11", {}, {scan::f11}, -0x85},
      {"F12", {}, {scan::f12}, -0x86},
      {"Alt+F12", {alt}, {scan::f12}, -0x8C},
      {"Ctrl+Left", {ctrl}, {scan::left, true}, -0x73},
      {"Ctrl+Home on the keypad", {ctrl}, {scan::home}, -0x77},
      {"Alt+grey Up", {alt}, {scan::up, true}, -0x98},
      {"Alt+1", {alt}, {0x02, false, true, '1'}, -0x78},
      {"Alt+=", {alt}, {0x0D, false, true, '='}, -0x83},
      {"Print Screen types nothing", {}, {0x37, true}, 0},
      {"Ctrl+[ is Esc", {ctrl}, {0x1A, false, true, '['}, 27},
      {"Ctrl+2 is a two-byte NUL", {ctrl}, {0x03, false, true, '2'}, -3},
      {"Ctrl+6", {ctrl}, {0x07, false, true, '6'}, 30},
      {"Ctrl+1 types nothing", {ctrl}, {0x02, false, true, '1'}, 0},
      {"the keypad's star", {}, {0x37, false}, '*'},
  };
  for (const KeyCase& c : cases) {
    // A new machine for each case keeps a held modifier or an unread key from leaking into the
    // next one.
    TestMachine m;
    for (const KeyEvent& k : c.held) m.pc.keyboard_event(k);
    m.pc.keyboard_event(c.key);
    EXPECT_EQ(poll_key(m.pc), c.code) << c.what;
    // The second poll shows that the press left a single entry, and that held modifiers left none
    // of their own.
    EXPECT_EQ(poll_key(m.pc), 0) << c.what;
  }
}

// These entries go straight into the ring, past the key translation, to test the decoding alone.
// 0xE0 marks an extended key only beside a scan code: with 0x48 it gives -0x48, but with 0x00 it
// is the character 224.
TEST(PollKey, RingEntriesAsTheBiosStoredThem) {
  struct Case {
    uint8_t character, scan_code;
    int16_t code;
  };
  for (Case c : {Case{0xE0, 0x48, -0x48}, Case{0xE0, 0x00, 224}, Case{0x00, 0x3B, -0x3B},
                 Case{0xE1, 0x00, 225}}) {
    TestMachine m;
    ASSERT_TRUE(Keyboard::append_entry(m.pc.memory(), c.character, c.scan_code));
    EXPECT_EQ(poll_key(m.pc), c.code) << int(c.character) << "/" << int(c.scan_code);
  }
}

// Typing between the polls shows that new keys queue behind older ones: z arrives before y is
// read, yet y comes out first. The flush then drops both z and w.
TEST(PollKey, OldestFirstAndFlush) {
  TestMachine m;
  m.type("xy");
  EXPECT_EQ(poll_key(m.pc), 'x');
  m.type("z");
  EXPECT_EQ(poll_key(m.pc), 'y');
  m.type("w");
  flush_keyboard(m.pc);
  EXPECT_EQ(poll_key(m.pc), 0);
  // The BIOS keeps the ring's head at 0x1A and its tail at 0x1C, and the ring is empty when they
  // are equal.
  EXPECT_EQ(m.pc.peek_byte(0x1A), m.pc.peek_byte(0x1C));  // the segment is the BIOS data area
}

TEST(PollKey, ShiftFlagsFollowEitherCtrlAndAlt) {
  TestMachine m;
  // Reads the BIOS shift flags at 0x40:0x17, keeping the bits for Ctrl (4) and Alt (8). The
  // segment is set at each call because peek_byte reads relative to it.
  auto flags = [&] {
    m.pc.set_memory_segment(0x40);
    return m.pc.peek_byte(0x17) & 0x0C;
  };
  // Right Ctrl goes down, then left, then right comes up. One shared flag has to stay set until
  // both keys are released.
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
  // The window covers the 0.25 s delay plus one second of repeats. Keys are collected once a
  // refresh, about 14.3 ms apart, which is why the first repeat is allowed 15 ms of error.
  while (m.pc.now_s() < pressed + 1.25) {
    next_refresh(m.pc);
    while (poll_key(m.pc) == 32) {
      ++keys;
      times.push_back(m.pc.now_s() - pressed);
    }
  }
  ASSERT_GE(times.size(), 3u);
  EXPECT_NEAR(times[1], 0.25, 0.015);  // first repeat after the delay
  EXPECT_EQ(keys, 1 + 1 + 30);         // the press, then 31 repeats in 1.0 s at 30 a second
  m.pc.keyboard_event({scan::space, false, false, ' '});
  idle_s(m.pc, 1.0);
  EXPECT_EQ(poll_key(m.pc), 0);
}

TEST(Typematic, PressingAShiftKeyEndsTheRepeatOfTheKeyHeldBefore) {
  TestMachine m;
  set_fastest_repeat_rate(m.pc);
  m.pc.keyboard_event({scan::space, false, true, ' '});
  // The second repeat would be due at 0.25 + 1/30, about 0.283 s, so 0.27 s holds just two spaces.
  idle_s(m.pc, 0.27);                              // the press and its first repeat, at 0.25 s
  m.pc.keyboard_event({scan::ctrl, false, true});  // still holding the space bar
  idle_s(m.pc, 0.30);
  m.pc.keyboard_event({scan::ctrl, false, false});
  idle_s(m.pc, 0.30);
  int spaces = 0;
  while (poll_key(m.pc) == 32) ++spaces;
  // Had the repeat gone on, the further 0.60 s would have added about 18 spaces. Releasing Ctrl
  // does not bring it back either, though Space is still down.
  EXPECT_EQ(spaces, 2);
  // A key pressed while Ctrl is held repeats as usual.
  m.pc.keyboard_event({scan::space, false, false, ' '});
  m.pc.keyboard_event({scan::ctrl, false, true});
  m.pc.keyboard_event({scan::space, false, true, ' '});
  idle_s(m.pc, 0.27);
  spaces = 0;
  while (poll_key(m.pc) == 32) ++spaces;
  EXPECT_EQ(spaces, 2);
}

// A second press with no release between them adds no entry, since the machine makes its own
// repeats.
TEST(Typematic, HostRepeatsOfAHeldKeyAreIgnored) {
  TestMachine m;
  m.pc.keyboard_event({0x1E, false, true, 'a'});
  m.pc.keyboard_event({0x1E, false, true, 'a'});  // the host's own repeat
  EXPECT_EQ(poll_key(m.pc), 'a');
  EXPECT_EQ(poll_key(m.pc), 0);
}

// The first empty poll returns within the current refresh and each later one waits for the next,
// so ten polls cross nine refreshes. This keeps a program's busy loop from spinning without time
// passing.
TEST(PollKey, AnEmptyPollLoopRunsOncePerRefresh) {
  TestMachine m;
  const uint64_t start = m.pc.refresh_index(m.pc.now_s());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(poll_key(m.pc), 0);
  EXPECT_EQ(m.pc.refresh_index(m.pc.now_s()) - start, 9u);
}

TEST(DelayMs, FirstCallCalibratesThenSleeps) {
  TestMachine m;
  const double start = m.pc.now_s();
  // This call measures instead of waiting the time asked for. A tick is 1/18.2 s, about 55 ms,
  // which gives the two bounds below.
  delay_ms(m.pc, 500);
  const double calibration = m.pc.now_s() - start;
  EXPECT_GT(calibration, 0.054);  // one to two ticks, not 500 ms
  EXPECT_LT(calibration, 0.111);
  struct Case {
    float ms;
    double expected_s;
  };
  // Zero and negative times return at once and are not errors.
  for (Case c : {Case{10, 0.010}, Case{1, 0.001}, Case{0, 0}, Case{-5, 0}, Case{0.001f, 0}}) {
    const double before = m.pc.now_s();
    delay_ms(m.pc, c.ms);
    EXPECT_NEAR(m.pc.now_s() - before, c.expected_s, 0.0002) << c.ms;
  }
}

TEST(DelayMs, AProductBeyond32BitsIsAnOverflowNotAWrappedCount) {
  TestMachine m;
  // Uses up the calibrating call, so that the loop tests ordinary calls and the time noted next
  // excludes the calibration.
  delay_ms(m.pc, 500);
  const double before = m.pc.now_s();
  // Too large a magnitude raises the error with either sign, so a negative time is not simply
  // skipped as -5 is.
  for (float ms : {1.0e6f, -1.0e6f}) {
    try {
      delay_ms(m.pc, ms);
      ADD_FAILURE() << ms << " returned";
    } catch (const ProgramError& e) {
      EXPECT_STREQ(e.what(), "Overflow") << ms;
    }
  }
  // Exact equality is meant: the error has to come before the clock is moved at all.
  EXPECT_EQ(m.pc.now_s(), before);  // nothing was waited
}

}  // namespace
