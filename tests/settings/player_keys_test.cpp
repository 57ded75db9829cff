// The player's keys between a backend and the machine: the pause keys, and bound keys that
// are the game's own in play and themselves everywhere else.
#include <gtest/gtest.h>

#include "pc/machine_port.h"
#include "settings/player_keys.h"
#include "settings/player_settings.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint8_t alt_flag = 0x08, ctrl_flag = 0x04;
constexpr uint8_t a_key = 0x1E, d_key = 0x20, w_key = 0x11;

KeyEvent key(uint8_t scan_code, bool down, char character = 0, bool extended = false) {
  return {scan_code, extended, down, character, 0};
}

struct PlayerKeysTest : ::testing::Test {
  PlayerKeysTest()
      : keys(read_player_settings("left = a\nright = d left\nfire = w\n").settings.keys) {}
  uint8_t flags() { return uint8_t(m.pc.memory().bios(bios_shift_flags) & 0x0F); }
  void tap(uint8_t scan_code, char character = 0, bool extended = false) {
    keys.key_event(port, key(scan_code, true, character, extended));
    keys.key_event(port, key(scan_code, false, character, extended));
  }
  TestMachine m;
  MachinePort& port = m.pc.port();
  PlayerKeys keys;
};

TEST_F(PlayerKeysTest, InPlayABoundKeyIsTheGameKeyItStandsFor) {
  m.pc.set_game_in_play(true);
  keys.key_event(port, key(a_key, true, 'a'));
  EXPECT_EQ(flags(), alt_flag);
  EXPECT_EQ(m.pc.read_key(), "");  // Alt alone types nothing, and neither does the bound key
  keys.key_event(port, key(d_key, true, 'd'));
  keys.key_event(port, key(scan::left, true, 0, true));  // the arrow, now bound to right
  EXPECT_EQ(flags(), alt_flag | ctrl_flag);
  keys.key_event(port, key(d_key, false, 'd'));
  EXPECT_EQ(flags(), alt_flag | ctrl_flag);  // the arrow still holds right
  keys.key_event(port, key(scan::left, false, 0, true));
  keys.key_event(port, key(a_key, false, 'a'));
  EXPECT_EQ(flags(), 0);
  // The fire key is Space, repeats and all.
  keys.key_event(port, key(w_key, true, 'w'));
  EXPECT_EQ(m.pc.read_key(), " ");
  idle_s(m.pc, 0.7);
  EXPECT_EQ(m.pc.read_key(), " ");
  keys.key_event(port, key(w_key, false, 'w'));
  while (!m.pc.read_key().empty()) {
  }
  idle_s(m.pc, 0.7);
  EXPECT_EQ(m.pc.read_key(), "");
  // The game's own keys are unchanged.
  keys.key_event(port, key(scan::ctrl, true, 0, true));
  EXPECT_EQ(flags(), ctrl_flag);
}

TEST_F(PlayerKeysTest, OutOfPlayEveryKeyIsItself) {
  tap(a_key, 'a');
  tap(w_key, 'w');
  tap(scan::p, 'p');  // in the name entry P is a letter
  keys.key_event(port, key(d_key, true, 'd'));
  EXPECT_EQ(flags(), 0);
  EXPECT_EQ(m.pc.read_key(), "a");
  EXPECT_EQ(m.pc.read_key(), "w");
  EXPECT_EQ(m.pc.read_key(), "p");
  EXPECT_EQ(m.pc.read_key(), "d");
  EXPECT_FALSE(keys.paused());
}

TEST_F(PlayerKeysTest, AKeysReleaseGoesWhereItsPressWent) {
  // Pressed in play, released after it: the Alt it held is let go.
  m.pc.set_game_in_play(true);
  keys.key_event(port, key(a_key, true, 'a'));
  m.pc.set_game_in_play(false);
  keys.key_event(port, key(a_key, false, 'a'));
  EXPECT_EQ(flags(), 0);
  // Pressed before play, released in it: the key itself is let go, no Alt.
  keys.key_event(port, key(a_key, true, 'a'));
  m.pc.set_game_in_play(true);
  keys.key_event(port, key(a_key, false, 'a'));
  EXPECT_EQ(flags(), 0);
  EXPECT_EQ(m.pc.read_key(), "a");
  // Every key let go (the focus went elsewhere): a bound key works again afterwards.
  keys.key_event(port, key(a_key, true, 'a'));
  keys.release_all(port);
  EXPECT_EQ(flags(), 0);
  keys.key_event(port, key(a_key, true, 'a'));
  EXPECT_EQ(flags(), alt_flag);
}

TEST_F(PlayerKeysTest, PauseAndPInPlayPauseAndNoKeyReachesTheGameWhilePaused) {
  struct Case {
    bool in_play;
    KeyEvent pause, go_on;
  };
  const KeyEvent pause_key = key(scan::pause, true, 0, true), p_key = key(scan::p, true, 'p');
  const Case cases[] = {{true, p_key, p_key},
                        {true, pause_key, p_key},
                        {false, pause_key, pause_key},
                        {false, pause_key, p_key}};  // while paused, P goes on anywhere
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.in_play << " " << int(c.pause.scan_code) << " " << int(c.go_on.scan_code));
    m.pc.set_game_in_play(c.in_play);
    KeyEvent up = c.pause;
    up.down = false;
    keys.key_event(port, c.pause);
    keys.key_event(port, up);
    EXPECT_TRUE(keys.paused());
    tap(a_key, 'a');
    keys.key_event(port, key(scan::space, true, ' '));  // released after the pause
    keys.key_event(port, c.go_on);
    EXPECT_FALSE(keys.paused());
    keys.release_all(port);  // as the backend does when a pause ends
    up = c.go_on;
    up.down = false;
    keys.key_event(port, up);
    keys.key_event(port, key(scan::space, false, ' '));
    EXPECT_EQ(flags(), 0);
    EXPECT_EQ(m.pc.read_key(), "");
    EXPECT_FALSE(keys.paused());
  }
}

}  // namespace
