/*
 * Checks the key script language from its text to the events it makes, and on to the characters
 * those keys produce. Most tests look at parse_script's list of events, each a refresh number with
 * a key going down or up. typed_by goes further and plays the events into a TestMachine, then
 * reads the keyboard ring in its memory. The rest cover refusals: the line they name and the
 * limits on key names, events and script size.
 */
#include <gtest/gtest.h>

#include "keyscript/script.h"
#include "keyscript/script_limits.h"
#include "tests/support/test_machine.h"

namespace {

TEST(ZorbsimScript, RefreshesAbsoluteAndRelative) {
  // A "+" counts from the line before, not from the start: 30 + 5 = 35, then 35 + 70 = 105. "key"
  // makes two events, while "down" and "up" make one each.
  const auto events = parse_script("# start\n30 key space\n+5 down rctrl  # hold\n+70 up rctrl\n");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].refresh, 30u);
  EXPECT_EQ(events[0].key.scan_code, scan::space);
  EXPECT_TRUE(events[0].key.down);
  EXPECT_FALSE(events[1].key.down);
  EXPECT_EQ(events[2].refresh, 35u);
  EXPECT_TRUE(events[2].key.extended);
  EXPECT_EQ(events[3].refresh, 105u);
  EXPECT_FALSE(events[3].key.down);
}

TEST(ZorbsimScript, TypeSendsOneCharacterARefreshWithShiftWhereNeeded) {
  const auto events = parse_script("10 type Ab c\n");
  std::vector<std::pair<uint64_t, uint8_t>> downs;
  for (const auto& e : events)
    if (e.key.down && e.key.scan_code != scan::left_shift)
      downs.emplace_back(e.refresh, e.key.scan_code);
  EXPECT_EQ(downs, (std::vector<std::pair<uint64_t, uint8_t>>{
                       {10, 0x1E}, {11, 0x30}, {12, scan::space}, {13, 0x2E}}));
  // The A takes four events (Shift down, A down, A up, Shift up), and b, the space and c take two
  // each: 4 + 3 * 2 = 10.
  ASSERT_EQ(events.size(), 10u);  // Shift around the A only
  EXPECT_EQ(events.front().key.scan_code, scan::left_shift);
  EXPECT_FALSE(events[3].key.down);
  EXPECT_EQ(events[3].key.scan_code, scan::left_shift);
}

// The bytes the BIOS stores for a script's keys: the script gives positions and the Shift,
// Caps Lock, Ctrl and Alt keys, and the virtual PC's keyboard makes the characters.
std::vector<int> typed_by(std::string_view script) {
  TestMachine m;
  // The refresh numbers play no part here: the events go in back to back, with the clock left
  // alone.
  for (const ScriptEvent& e : parse_script(script)) m.pc.keyboard_event(e.key);
  std::vector<int> bytes;
  while (auto entry = Keyboard::take_entry(m.pc.memory())) bytes.push_back(entry->first);
  return bytes;
}

TEST(ZorbsimScript, KeysGoThroughTheBiosTranslationAsInTheWindow) {
  struct Case {
    const char* script;
    std::vector<int> bytes;
  };
  // Shift and Caps Lock cancel out for letters (97 is "a") but Caps Lock leaves the digit 1 as it
  // is (49). Alt with X stores 0 as its character. A "+" with nothing after it is the key of that
  // name, not a joiner.
  for (const Case& c :
       {Case{"+1 key shift+a\n", {65}}, Case{"+1 type Ab!\n", {65, 98, 33}},
        Case{"1 down shift\n+1 key a\n+1 key b\n+1 key 1\n+1 up shift\n", {65, 66, 33}},
        Case{"1 key capslock\n+1 key a\n+1 key 1\n+1 key shift+a\n", {65, 49, 97}},
        Case{"1 key capslock\n+1 type A\n", {97}},  // Shift with Caps Lock
        Case{"1 key rshift+slash\n", {}},           // no such key
        Case{"1 key ctrl+c\n+1 key alt+x\n+1 key ctrl+shift+a\n", {3, 0, 1}},
        Case{"1 key ralt+space\n+1 key +\n+1 key rshift+=\n", {32, 43, 43}}}) {
    try {
      EXPECT_EQ(typed_by(c.script), c.bytes) << c.script;
    } catch (const ScriptError& e) {
      // A refused script is right only for a case that expects no bytes.
      EXPECT_TRUE(c.bytes.empty()) << c.script << ": " << e.message;
    }
  }
}

// Modifiers go down in the order written and come up in reverse, after the key itself, so the key
// is pressed and released with all of them held.
TEST(ZorbsimScript, ModifiersHeldAroundAKey) {
  const auto events = parse_script("5 key ctrl+alt+x\n+1 down shift+a\n+1 up shift+a\n");
  std::vector<std::pair<uint8_t, bool>> order;
  for (const auto& e : events) order.emplace_back(e.key.scan_code, e.key.down);
  EXPECT_EQ(order, (std::vector<std::pair<uint8_t, bool>>{{scan::ctrl, true},
                                                          {scan::alt, true},
                                                          {0x2D, true},
                                                          {0x2D, false},
                                                          {scan::alt, false},
                                                          {scan::ctrl, false},
                                                          {scan::left_shift, true},
                                                          {0x1E, true},
                                                          {0x1E, false},
                                                          {scan::left_shift, false}}));
  for (const char* bad :
       {"1 key a+b\n", "1 key shift+\n", "1 key shift+nosuch\n", "1 key capslock+a\n"})
    EXPECT_THROW(parse_script(bad), ScriptError) << bad;
}

TEST(ZorbsimScript, KeyNamesAreBoundedAndReadWithoutRecursion) {
  std::string shifts;
  for (int i = 0; i < 10; ++i) shifts += "shift+";
  // 64 characters are a key name; 65 are refused, by the script naming its line.
  EXPECT_EQ(key_named(shifts + "ctrl", true).size(), 11u);
  EXPECT_EQ(key_named(shifts + "ctrl", false).back().scan_code, scan::left_shift);
  EXPECT_TRUE(key_named(shifts + "rctrl", true).empty());
  // Far past any stack a reader that recursed once a modifier would have.
  std::string chain;
  for (int i = 0; i < 200'000; ++i) chain += "shift+";
  chain += "a";
  EXPECT_TRUE(key_named(chain, true).empty());
  try {
    parse_script("1 key a\n10 key " + chain + "\n");
    ADD_FAILURE() << "a 1.2 MB key name was accepted";
  } catch (const ScriptError& e) {
    // The sound first line shows that the number is that of the line with the long name.
    EXPECT_EQ(e.line, 2);
    EXPECT_NE(e.message.find("at most 64 characters"), std::string::npos) << e.message;
  }
}

TEST(ZorbsimScript, BadLinesNameTheirLine) {
  struct Case {
    const char* script;
    int line;
  };
  for (Case c :
       {Case{"10 key space\nx key a\n", 2}, Case{"10 jump a\n", 1}, Case{"10 key nosuch\n", 1},
        Case{"-5 key a\n", 1}, Case{"999999999999 key a\n", 1}, Case{"20 key a\n10 key b\n", 2},
        Case{"1 key\n", 1}, Case{"1 key a b\n", 1}, Case{"\n\n1 key \x01\n", 3},
        Case{"1 type\n", 1}, Case{"+99999999999999999999 key a\n", 1}}) {
    try {
      parse_script(c.script);
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line, c.line) << c.script << ": " << e.message;
      EXPECT_FALSE(e.message.empty());
    }
  }
}

TEST(ZorbsimScript, EventsAreCountedAsTheyAreMade) {
  // A lower-case letter is two events (down, up): one letter more than fits is refused.
  const size_t letters = max_script_events / 2;
  EXPECT_EQ(parse_script("1 type " + std::string(letters, 'a')).size(), max_script_events);
  EXPECT_THROW(parse_script("1 type " + std::string(letters + 1, 'a')), ScriptLimitError);
  EXPECT_THROW(parse_script("1 type " + std::string(letters / 2 + 1, 'A')),
               ScriptLimitError);  // shifted: four
  // The size limit is inclusive: exactly the maximum passes, one byte more is refused.
  EXPECT_NO_THROW(check_script_bytes(max_script_bytes));
  EXPECT_THROW(check_script_bytes(max_script_bytes + 1), ScriptLimitError);
}

}  // namespace
