// A pad plays as the keys: SDL's virtual joystick stands in for a real one.
#include <gtest/gtest.h>

#include <SDL.h>

#include "backends/sdl/gamepads.h"
#include "gameplay/gameplay.h"
#include "services/keys.h"
#include "settings/player_settings.h"
#include "state/game.h"
#include "tests/support/driven_routines.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

// Drives a virtual SDL joystick and checks what reaches the emulated machine: the BIOS shift
// flags, polled keys, the cannon and the shot. The fixture's helpers change the joystick and then
// pump SDL's events into the pads, which act on the machine's port, so a test can check the result
// as soon as a helper returns. Right shows as Ctrl (4) and left as Alt (8) in the flags. A pad has
// to be plugged in before its buttons or stick are moved.
constexpr uint8_t ctrl_flag = 4, alt_flag = 8;

class GamepadTest : public ::testing::Test {
 protected:
  GamepadTest() : game(machine.pc) {
    start_playfield_on_shipped_files(machine, game);
    game.field.wave = 1;
    setup_wave(game);
  }
  // After unplug() the pointer is null and the index -1, so neither step is done twice. The
  // joystick is closed before its device is detached.
  ~GamepadTest() override {
    if (joystick) SDL_JoystickClose(joystick);
    if (device_index >= 0) SDL_JoystickDetachVirtual(device_index);
  }

  void plug_in() {
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With the full counts, SDL's controller axis and button constants serve directly as indexes
    // in button() and stick_x().
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "test pad";
    device_index = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(device_index, 0) << SDL_GetError();
    // Setting virtual buttons and axes takes an open joystick handle, so the test holds its own.
    joystick = SDL_JoystickOpen(device_index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    pump();
  }
  void unplug() {
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device_index);
    device_index = -1;
    pump();
  }
  // Delivers what SDL has seen, as the backend's event loop does.
  void pump() {
    // SDL keeps a virtual button or axis value until its next joystick update, which pumping runs;
    // only then are there events to poll.
    SDL_Event event;
    for (int i = 0; i < 3; ++i) {
      SDL_PumpEvents();
      while (SDL_PollEvent(&event)) pads.handle(machine.pc.port(), event);
    }
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    pump();
  }
  void stick_x(int16_t value) {
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, value);
    pump();
  }
  // The mask drops the other bits of the flag byte, so tests can compare for equality.
  uint8_t flags() { return machine.pc.memory().bios(bios_shift_flags) & (ctrl_flag | alt_flag); }
  int cannon_after_frames(int n) {
    for (int i = 0; i < n; ++i) update_cannon(game);
    return game.field.cannon_x;
  }

  TestMachine machine;
  Game game;
  // Declared before the pads, which are built on these keys, and so destroyed after them.
  PlayerKeys keys{read_player_settings("left = a\nfire = w\n").settings.keys};
  Gamepads pads{keys};
  int device_index = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, DpadAndStickMoveTheCannonAsCtrlAndAlt) {
  plug_in();
  const int start = game.field.cannon_x;
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_EQ(flags(), ctrl_flag);
  EXPECT_EQ(cannon_after_frames(5), start + 5);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_EQ(flags(), 0);
  EXPECT_EQ(cannon_after_frames(5), start + 5);

  stick_x(-30000);
  EXPECT_EQ(flags(), alt_flag);
  // One pixel a frame from start + 5: eight frames left give start - 3.
  EXPECT_EQ(cannon_after_frames(8), start - 3);
  stick_x(-Gamepads::stick_dead_zone + 100);  // inside the dead zone: let go
  EXPECT_EQ(flags(), 0);
  stick_x(30000);
  EXPECT_EQ(flags(), ctrl_flag);
  // The stick let go while the d-pad still holds the same way: Ctrl stays down.
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  stick_x(0);
  EXPECT_EQ(flags(), ctrl_flag);
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_EQ(flags(), 0);
}

TEST_F(GamepadTest, AOrBFiresStartIsEnterBackIsEsc) {
  plug_in();
  struct Case {
    SDL_GameControllerButton button;
    int16_t key;
  };
  const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, 32},
                        {SDL_CONTROLLER_BUTTON_B, 32},
                        {SDL_CONTROLLER_BUTTON_START, 13},
                        {SDL_CONTROLLER_BUTTON_BACK, 27}};
  for (const Case& c : cases) {
    button(c.button, true);
    button(c.button, false);
    // The press stays queued after the release, and the release adds no key, or the next case
    // would poll it first.
    EXPECT_EQ(poll_key(machine.pc), c.key) << SDL_GameControllerGetStringForButton(c.button);
  }
  button(SDL_CONTROLLER_BUTTON_X, true);  // not a key of the game's
  EXPECT_EQ(poll_key(machine.pc), 0);

  button(SDL_CONTROLLER_BUTTON_A, true);
  // The shot takes its key from last_key, so the polled fire key is put there first.
  game.last_key = poll_key(machine.pc);
  update_shot(game);
  EXPECT_NE(game.field.shot_active, 0);
}

TEST_F(GamepadTest, APadPluggedInDuringPlayWorksAndOnePulledOutLetsGo) {
  EXPECT_EQ(flags(), 0);
  plug_in();
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(flags(), alt_flag);
  // Unplugged with left still pressed: no release event comes from the button, yet Alt must clear.
  unplug();
  EXPECT_EQ(flags(), 0);
  plug_in();  // and back
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_EQ(flags(), ctrl_flag);
}

TEST_F(GamepadTest, APadAndBoundKeysHoldTheGameKeysTogetherAndNothingReachesAPausedGame) {
  plug_in();
  machine.pc.set_game_in_play(true);
  MachinePort& port = machine.pc.port();
  const KeyEvent a_key{0x1E, false, true, 'a', 0};
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  keys.key_event(port, a_key);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_EQ(flags(), alt_flag);  // the key still holds left
  keys.key_event(port, {0x1E, false, false, 'a', 0});
  EXPECT_EQ(flags(), 0);
  // A and B are one fire key with the bound W: a press of each repeats until the last lets go.
  button(SDL_CONTROLLER_BUTTON_A, true);
  button(SDL_CONTROLLER_BUTTON_B, true);
  button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(poll_key(machine.pc), 32);
  idle_s(machine.pc, 0.6);
  EXPECT_EQ(poll_key(machine.pc), 32);  // repeating: B still holds it
  button(SDL_CONTROLLER_BUTTON_B, false);
  // Empties the repeats queued while B was held; one left over would look like a new repeat in the
  // last check.
  while (poll_key(machine.pc) != 0) {
  }
  idle_s(machine.pc, 0.6);
  EXPECT_EQ(poll_key(machine.pc), 0);

  keys.key_event(port, {scan::p, false, true, 'p', 0});  // paused
  ASSERT_TRUE(keys.paused());
  for (auto b :
       {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}) {
    button(b, true);
    button(b, false);
  }
  // Zero here also shows that the P press itself left no key to poll.
  EXPECT_EQ(poll_key(machine.pc), 0);
  EXPECT_EQ(flags(), 0);
}

}  // namespace
