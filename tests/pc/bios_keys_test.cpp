// The BIOS's translation of keys into ring entries: Shift, Caps Lock, Ctrl and Alt over the
// characters the host layout gives (or the US layout's, where it gives none).
#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

namespace {

const KeyEvent shift{scan::left_shift}, right_shift{scan::right_shift}, ctrl{scan::ctrl},
    alt{scan::alt}, caps{scan::caps_lock};

KeyEvent up(KeyEvent key) {
  key.down = false;
  return key;
}

// Presses (and lets go of) each key of a sequence in turn, as a player does.
void tap(TestMachine& m, const KeyEvent& key) {
  m.pc.keyboard_event(key);
  m.pc.keyboard_event(up(key));
}

struct Case {
  const char* what;
  bool caps_lock;
  std::vector<KeyEvent> held;
  KeyEvent key;
  uint8_t character, scan_code;
};

TEST(BiosKeys, ShiftCapsCtrlAndAltAsTheBiosStoredThem) {
  const KeyEvent a{0x1E, false, true, 'a', 'A'}, a_no_host{0x1E}, one{0x02, false, true, '1', '!'},
      one_no_host{0x02}, seven_de{0x08, false, true, '7', '/'},
      q_azerty{0x10, false, true, 'a', 'A'}, semicolon_azerty{0x27, false, true, 'm'},
      minus_no_shift_known{0x0C, false, true, ')'}, x{0x2D, false, true, 'x', 'X'},
      seven_de_shifted_only{0x08, false, true, 0, '/'};
  const std::vector<Case> cases = {
      {"a", false, {}, a, 'a', 0x1E},
      {"Shift+a", false, {shift}, a, 'A', 0x1E},
      {"right Shift+a", false, {right_shift}, a, 'A', 0x1E},
      {"Caps Lock, a", true, {}, a, 'A', 0x1E},
      {"Caps Lock, Shift+a", true, {shift}, a, 'a', 0x1E},
      {"Shift+1", false, {shift}, one, '!', 0x02},
      {"Caps Lock leaves digits alone", true, {}, one, '1', 0x02},
      {"Caps Lock, Shift+1", true, {shift}, one, '!', 0x02},
      {"the layout's shifted character", false, {shift}, seven_de, '/', 0x08},
      {"no host character: the US key", false, {}, a_no_host, 'a', 0x1E},
      {"no host character: the US key shifted", false, {shift}, a_no_host, 'A', 0x1E},
      {"no host character: US Shift+1", false, {shift}, one_no_host, '!', 0x02},
      {"no host character: Caps Lock", true, {}, a_no_host, 'A', 0x1E},
      {"a layout's letter where US has another", true, {}, q_azerty, 'A', 0x10},
      {"a layout's letter where US has none", true, {}, semicolon_azerty, 'M', 0x27},
      {"a layout's letter shifted without the host's word",
       false,
       {shift},
       semicolon_azerty,
       'M',
       0x27},
      {"an unknown shifted symbol types itself", false, {shift}, minus_no_shift_known, ')', 0x0C},
      {"only the shifted character told", false, {shift}, seven_de_shifted_only, '/', 0x08},
      {"only the shifted character told, no Shift: the US key",
       false,
       {},
       seven_de_shifted_only,
       '7',
       0x08},
      {"Ctrl+a", false, {ctrl}, a, 1, 0x1E},
      {"Ctrl+Shift+a", false, {ctrl, shift}, a, 1, 0x1E},
      {"Caps Lock, Ctrl+x", true, {ctrl}, x, 24, 0x2D},
      {"Ctrl by the layout's letter", false, {ctrl}, q_azerty, 1, 0x10},
      {"Alt+x", false, {alt}, x, 0, 0x2D},
      {"Alt+Shift+x", false, {alt, shift}, x, 0, 0x2D},
      {"Caps Lock, Alt+a", true, {alt}, a, 0, 0x1E},
  };
  for (const Case& c : cases) {
    TestMachine m;
    if (c.caps_lock) tap(m, caps);
    for (const KeyEvent& k : c.held) m.pc.keyboard_event(k);
    m.pc.keyboard_event(c.key);
    const auto entry = Keyboard::take_entry(m.pc.memory());
    ASSERT_TRUE(entry) << c.what;
    EXPECT_EQ(int(entry->first), int(c.character)) << c.what;
    EXPECT_EQ(int(entry->second), int(c.scan_code)) << c.what;
    EXPECT_FALSE(Keyboard::take_entry(m.pc.memory())) << c.what;  // the modifiers typed nothing
  }
}

TEST(BiosKeys, CapsLockTogglesBit40OfTheShiftFlagsOncePerPress) {
  TestMachine m;
  auto flags = [&] { return m.pc.memory().bios(bios_shift_flags); };
  m.pc.memory().set_bios(bios_shift_flags, 0x20);  // Num Lock on: the other locks stay
  m.pc.keyboard_event(caps);
  EXPECT_EQ(flags(), 0x60);
  EXPECT_EQ(m.pc.memory().bios(0x18) & 0x40, 0x40);  // the key itself is down
  m.pc.keyboard_event(caps);                         // the host's repeat of the held key
  m.pc.keyboard_event(up(caps));
  EXPECT_EQ(flags(), 0x60);
  EXPECT_EQ(m.pc.memory().bios(0x18) & 0x40, 0);
  m.pc.keyboard_event(shift);
  EXPECT_EQ(flags(), 0x62);
  m.pc.keyboard().release_all(m.pc.memory());  // focus lost: the keys go, the lock stays
  EXPECT_EQ(flags(), 0x60);
  m.pc.reset_for_restart();  // the BIOS keeps it across a program's restart
  EXPECT_EQ(flags(), 0x60);
  tap(m, caps);
  EXPECT_EQ(flags(), 0x20);
  // A program that sets the bit itself turns the letters as the key would.
  m.pc.memory().set_bios(bios_shift_flags, 0x40);
  tap(m, KeyEvent{0x30, false, true, 'b', 'B'});
  EXPECT_EQ(Keyboard::take_entry(m.pc.memory())->first, 'B');
}

}  // namespace
