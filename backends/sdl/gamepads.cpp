/*
 * Turns SDL controller events into held game actions and PC key events. Device events add or
 * remove entries in pads_, and button and stick events update the entry with the same instance id.
 * Directions are merged over all pads and passed on when the merged state differs from held_,
 * while fire is tracked per button. In both cases the state is recorded only if hold accepts the
 * change.
 */
#include "backends/sdl/gamepads.h"

#include <algorithm>

#include "devices/keyboard.h"
#include "pc/machine_keys.h"

namespace {

// The left-hand modifiers, as the bound keys hold them: the right-hand keys stay apart.
constexpr GameAction direction_action[] = {GameAction::left, GameAction::right};

struct ButtonKey {
  SDL_GameControllerButton button;
  KeyEvent key;
};
constexpr ButtonKey button_keys[] = {
    {SDL_CONTROLLER_BUTTON_START, {scan::enter, false, true, 0}},
    {SDL_CONTROLLER_BUTTON_BACK, {scan::esc, false, true, 0}},
};

}  // namespace

Gamepads::Gamepads(PlayerKeys& keys) : keys_(keys) {
  ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // Pads already plugged in arrive as "added" events too.
}

Gamepads::~Gamepads() {
  // The controllers are closed while the subsystem that owns them is still running.
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Gamepads::Pad* Gamepads::pad_of(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.id == id; });
  return it == pads_.end() ? nullptr : &*it;
}

void Gamepads::open(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pad_of(id)) {
    SDL_GameControllerClose(controller);  // opened twice: SDL counts, we keep one
    return;
  }
  pads_.push_back(Pad{id, controller, {}, {}, false, false});
}

void Gamepads::close(MachineKeys& machine, SDL_JoystickID id) {
  Pad* pad = pad_of(id);
  if (!pad) return;
  // Each button whose press was accepted gets its own release, so A and B held together release
  // fire twice.
  for (bool fire : {pad->fire_a, pad->fire_b})
    if (fire) keys_.hold(machine, GameAction::fire, false);
  SDL_GameControllerClose(pad->controller);
  // The erase leaves pad dangling, and it must precede settle_directions, or the departed pad's
  // directions would still count as held.
  pads_.erase(pads_.begin() + (pad - pads_.data()));
  settle_directions(machine);
}

void Gamepads::settle_directions(MachineKeys& machine) {
  for (size_t d = 0; d < direction_count; ++d) {
    const bool held = std::any_of(pads_.begin(), pads_.end(),
                                  [d](const Pad& pad) { return pad.dpad[d] || pad.stick[d]; });
    // With left held on two pads, letting go on one leaves held true, so nothing is sent until the
    // second lets go.
    if (held == held_[d]) continue;
    // A refused change leaves held_ as it was, so the next call tries it again.
    if (keys_.hold(machine, direction_action[d], held)) held_[d] = held;
  }
}

void Gamepads::forget_held() {
  // dpad and stick keep their physical state, so a direction still held is pressed anew at the
  // next settle_directions; fire needs a new press.
  held_ = {};
  for (Pad& pad : pads_) pad.fire_a = pad.fire_b = false;
}

void Gamepads::press(MachineKeys& machine, Pad& pad, SDL_GameControllerButton button, bool down) {
  if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
    pad.dpad[button == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? left : right] = down;
    settle_directions(machine);
    return;
  }
  if (button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_B) {
    bool& fire = button == SDL_CONTROLLER_BUTTON_A ? pad.fire_a : pad.fire_b;
    if (fire != down && keys_.hold(machine, GameAction::fire, down)) fire = down;
    return;
  }
  // Releases still pass during a pause, so a key pressed before it does not stay down.
  if (down && keys_.paused()) return;
  for (const ButtonKey& entry : button_keys) {
    if (entry.button != button) continue;
    KeyEvent key = entry.key;
    key.down = down;
    machine.key_event(key);
  }
}

bool Gamepads::handle(MachineKeys& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Here which is a device index; in the other pad events it is the instance id.
      open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(machine, event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = pad_of(event.cbutton.which);
      if (!pad) return true;
      press(machine, *pad, SDL_GameControllerButton(event.cbutton.button),
            event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = pad_of(event.caxis.which);
      if (!pad) return true;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        // A reading of -12000 is still neutral and -12001 is left; returning to the centre clears
        // both directions.
        pad->stick[left] = event.caxis.value < -stick_dead_zone;
        pad->stick[right] = event.caxis.value > stick_dead_zone;
        settle_directions(machine);
      }
      return true;
    }
    default:
      return false;
  }
}
