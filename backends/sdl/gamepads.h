#pragma once
// Gamepads through SDL's game-controller layer, played as the keys they stand for: the
// d-pad or the left stick held left is Alt, held right is Ctrl (in the shift flags, as the
// keys would set them), A or B is Space, Start is Enter and Back is Esc. Pads may come and
// go during play; one that goes lets go of everything it held. The directions and the fire
// buttons are held together with the player's bound keys; while the game is paused no
// button reaches it.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "settings/player_keys.h"

class MachineKeys;

class Gamepads {
 public:
  // Without a game-controller subsystem there are simply no pads.
  explicit Gamepads(PlayerKeys& keys);
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Takes the pad events (true) and leaves every other event alone (false).
  bool handle(MachineKeys& machine, const SDL_Event& event);
  // Every key was let go (PlayerKeys::release_all): the pads hold nothing in the game now.
  void forget_held();
  // An open pad's buttons are read with the window system's events.
  bool any_open() const { return !pads_.empty(); }
  // How far the stick must lean, out of 32767, to count as held.
  static constexpr int stick_dead_zone = 12000;

 private:
  enum Direction { left, right, direction_count };
  struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    std::array<bool, direction_count> dpad{}, stick{};
    bool fire_a = false, fire_b = false;  // as the game has them: a press held back is not
  };
  Pad* pad_of(SDL_JoystickID id);
  void open(int device_index);
  void close(MachineKeys& machine, SDL_JoystickID id);
  // A button going down or up.
  void press(MachineKeys& machine, Pad& pad, SDL_GameControllerButton button, bool down);
  // Presses or releases the Ctrl or Alt that stands for a direction when, over all pads,
  // that direction has just begun or ended being held.
  void settle_directions(MachineKeys& machine);

  PlayerKeys& keys_;
  bool ready_ = false;
  std::vector<Pad> pads_;
  std::array<bool, direction_count> held_{};
};
