// The player's settings file: what a line sets, what a bad line says, and that the window's
// settings written back leave the player's own lines alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/keyboard.h"
#include "settings/player_settings.h"

namespace {

// Joins the names with single blanks, in the order keys_of gives them. An action without keys
// gives an empty string, so an unbound fire shows as "fire=" in the expected lines.
std::string names(const KeyBindings& keys, GameAction action) {
  std::string out;
  for (KeyPosition key : keys.keys_of(action))
    out += (out.empty() ? "" : " ") + key_position_name(key);
  return out;
}

// What the settings come to, as one line: the keys of each action, then the window.
std::string summary(const PlayerSettings& s) {
  // Putting the keys and the window in one string lets each case also prove that its lines left
  // the other settings alone. A scale that was not given shows as 0, a value the file itself may
  // not use.
  return "left=" + names(s.keys, GameAction::left) + "|right=" + names(s.keys, GameAction::right) +
         "|fire=" + names(s.keys, GameAction::fire) + "|scale=" + std::to_string(s.window.scale) +
         (s.window.fullscreen ? "|full" : "|windowed") +
         (s.window.scaling == WindowScaling::integer ? "|integer" : "|sharp");
}

TEST(PlayerSettings, GoodLinesSetWhatTheySay) {
  struct Case {
    const char* text;
    const char* settings;
  };
  // The long LEFT line shows several rules together: names match in any case, blanks, commas and
  // tabs part the keys, and the text from # on is dropped, which leaves four keys. As a comma
  // parts keys, the comma key itself has to be written as a word. The last line may lack its line
  // end.
  const Case cases[] = {
      {"", "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"# nothing but a comment\n\n   \n", "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"left = a\nright = d\n", "left=a|right=d|fire=|scale=0|windowed|sharp"},
      {"LEFT = Left A, kp4\tz # three\n",
       "left=left a kp4 z|right=right|fire=|scale=0|windowed|sharp"},
      {"fire = up enter rshift\n",
       "left=left|right=right|fire=up enter rshift|scale=0|windowed|sharp"},
      {"left =\r\n", "left=|right=right|fire=|scale=0|windowed|sharp"},
      // The arrow the file gives to another action is no longer a default.
      {"fire = left\n", "left=|right=right|fire=left|scale=0|windowed|sharp"},
      {"left = right\nright = left\n", "left=right|right=left|fire=|scale=0|windowed|sharp"},
      {"left = comma\nright = .\nfire = /\n", "left=comma|right=.|fire=/|scale=0|windowed|sharp"},
      {"scale = 3\nfullscreen = yes\nscaling = integer",
       "left=left|right=right|fire=|scale=3|full|integer"},
      {"scale = 10\nfullscreen = No\nscaling = Sharp\n",
       "left=left|right=right|fire=|scale=10|windowed|sharp"},
      {"scale =\n", "left=left|right=right|fire=|scale=0|windowed|sharp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ReadSettings read = read_player_settings(c.text);
    EXPECT_EQ(summary(read.settings), c.settings);
    // The settings alone would not show a good line being refused, as a refused line leaves the
    // defaults too: "scale =" comes to 0 either way.
    EXPECT_TRUE(read.problems.empty());
  }
}

TEST(PlayerSettings, ABadLineIsLeftOutWithItsNumberAndWhy) {
  struct Case {
    const char* text;
    int line;
    const char* message;
    const char* settings;  // what still counts
  };
  const Case cases[] = {
      {"left = a\nright d\n", 2, "a setting reads NAME = VALUE, and \"right d\" has no \"=\"",
       "left=a|right=right|fire=|scale=0|windowed|sharp"},
      {"lefft = a\n", 1, "\"lefft\" is no setting (left, right, fire, scale, fullscreen, scaling)",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"fire = up lft\n", 1, "\"lft\" names no key",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"right = d\nfire = a d\n", 2, "\"d\" is bound to right already, on line 1",
       "left=left|right=d|fire=|scale=0|windowed|sharp"},
      {"left = a\n\nleft = b\n", 3, "\"left\" is set already on line 1",
       "left=a|right=right|fire=|scale=0|windowed|sharp"},
      {"fire = space\n", 1, "space is one of the game's own keys and keeps its meaning",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"left = ralt\n", 1, "ralt is one of the game's own keys and keeps its meaning",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"fire = esc\n", 1, "esc is one of the game's own keys and keeps its meaning",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"fire = P\n", 1, "p pauses the game and cannot be bound",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"fire = pause\n", 1, "pause pauses the game and cannot be bound",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"fire = f11\n", 1, "f11 belongs to the window (full screen, sound) and cannot be bound",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"scale = 0\n", 1, "scale is a whole number from 1 to 10, or nothing, not \"0\"",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"scale = 2x\n", 1, "scale is a whole number from 1 to 10, or nothing, not \"2x\"",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"scale = 11\n", 1, "scale is a whole number from 1 to 10, or nothing, not \"11\"",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"fullscreen = maybe\n", 1, "fullscreen is yes or no, not \"maybe\"",
       "left=left|right=right|fire=|scale=0|windowed|sharp"},
      {"scale = 2\nscaling = smooth\n", 2, "scaling is sharp or integer, not \"smooth\"",
       "left=left|right=right|fire=|scale=2|windowed|sharp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ReadSettings read = read_player_settings(c.text);
    // Ends the test when the count is wrong, since the checks below index the first problem and an
    // empty list has none.
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0].line, c.line);
    EXPECT_EQ(read.problems[0].message, c.message);
    EXPECT_EQ(summary(read.settings), c.settings);
  }
  // Every bad line is told, not only the first.
  EXPECT_EQ(read_player_settings("a\nb = 1\nleft = d\nscale = x\n").problems.size(), 3u);
}

TEST(PlayerSettings, EveryKeyNameReadsBackAsItsKey) {
  // Plain and extended positions can share a scan code, so both sets are walked. Two positions
  // with the same name would fail here, because the lookup can give back just one of them.
  for (int extended = 0; extended < 2; ++extended) {
    for (int code = 1; code < 0x80; ++code) {
      const KeyPosition key{uint8_t(code), extended == 1};
      const std::string name = key_position_name(key);
      // A position without a name is called "?", which leaves nothing to read back.
      if (name == "?") continue;
      SCOPED_TRACE(name);
      EXPECT_EQ(key_position_named(name), key);
    }
  }
  EXPECT_EQ(key_position_named("a"), (KeyPosition{0x1E, false}));
  // Keypad 4 and the left arrow have the same scan code; the extended flag alone tells them apart.
  EXPECT_EQ(key_position_named("kp4"), (KeyPosition{scan::left, false}));
  EXPECT_EQ(key_position_named("Left"), (KeyPosition{scan::left, true}));
  // The lookup takes one whole name and splits nothing, so a separator left on the name makes it
  // unknown.
  EXPECT_FALSE(key_position_named("A,"));
  EXPECT_FALSE(key_position_named(","));
  EXPECT_FALSE(key_position_named("!"));  // a shifted character has no key of its own
}

TEST(PlayerSettings, TheDefaultFileReadsAsTheDefaultsAndWritingBackKeepsThePlayersLines) {
  const ReadSettings fresh = read_player_settings(default_settings_text());
  EXPECT_TRUE(fresh.problems.empty());
  EXPECT_EQ(summary(fresh.settings), "left=left|right=right|fire=|scale=0|windowed|sharp");

  // This text has scale and scaling but no fullscreen, a comment behind the scale and no line end
  // at the end. Lines that exist are replaced where they stand, which loses "# big"; the absent
  // setting is appended, and the result closes with a line end.
  const std::string mine = "# mine\nleft = a\nscale = 2 # big\nright = d\nscaling = sharp";
  const WindowSettings chosen{4, true, WindowScaling::integer};
  const std::string written = settings_text_with(mine, chosen);
  EXPECT_EQ(written,
            "# mine\nleft = a\nscale = 4\nright = d\nscaling = integer\nfullscreen = yes\n");
  const ReadSettings back = read_player_settings(written);
  EXPECT_TRUE(back.problems.empty());
  EXPECT_EQ(summary(back.settings), "left=a|right=d|fire=|scale=4|full|integer");
  // Written again with the same choice, nothing changes.
  EXPECT_EQ(settings_text_with(written, chosen), written);
  // With no lines to replace, all three settings are appended. The default scale is written as an
  // empty value, because "scale = 0" would be refused when read back.
  EXPECT_EQ(settings_text_with("", WindowSettings{}),
            "scale =\nfullscreen = no\nscaling = sharp\n");
}

}  // namespace
