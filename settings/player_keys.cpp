#include "settings/player_keys.h"

#include "pc/machine_keys.h"

namespace {

// The game's keys as the keyboard sends them; the left-hand modifiers, as a gamepad's.
KeyEvent game_key(GameAction action, bool down) {
  switch (action) {
    case GameAction::left:
      return {scan::alt, false, down, 0, 0};
    case GameAction::right:
      return {scan::ctrl, false, down, 0, 0};
    case GameAction::fire:
      break;
  }
  return {scan::space, false, down, ' ', ' '};
}

bool is_pause_key(const KeyEvent& key, bool game_in_play) {
  if (key.scan_code == scan::pause && key.extended) return true;
  return game_in_play && key.scan_code == scan::p && !key.extended;
}

}  // namespace

void PlayerKeys::key_event(MachineKeys& machine, const KeyEvent& key) {
  Route& route = routes_[slot(key)];
  if (key.down) {
    if (route == Route::none) press(machine, key, route);
    return;  // a second press without a release: the first one's route stands
  }
  switch (route) {
    case Route::none:
    case Route::held_back:
      break;  // the game never saw it go down
    case Route::itself:
      machine.key_event(key);
      break;
    case Route::bound:
      hold_action(machine, bound_[slot(key)], false);
      break;
  }
  route = Route::none;
}

void PlayerKeys::press(MachineKeys& machine, const KeyEvent& key, Route& route) {
  // The Pause key goes on where P paused (and the other way round), on any screen.
  if (paused_) {
    if (is_pause_key(key, true)) paused_ = false;
    route = Route::held_back;
    return;
  }
  const bool in_play = machine.game_in_play();
  if (is_pause_key(key, in_play)) {
    paused_ = true;
    route = Route::held_back;
    return;
  }
  if (in_play) {
    if (auto action = bindings_.action_of({key.scan_code, key.extended})) {
      route = Route::bound;
      bound_[slot(key)] = *action;
      hold_action(machine, *action, true);
      return;
    }
  }
  route = Route::itself;
  machine.key_event(key);
}

void PlayerKeys::hold_action(MachineKeys& machine, GameAction action, bool down) {
  uint8_t& holders = holders_[size_t(action)];
  if (down) {
    if (holders++ == 0) machine.key_event(game_key(action, true));
  } else if (holders > 0 && --holders == 0) {
    machine.key_event(game_key(action, false));
  }
}

bool PlayerKeys::hold(MachineKeys& machine, GameAction action, bool down) {
  if (down && paused_) return false;
  hold_action(machine, action, down);
  return true;
}

void PlayerKeys::release_all(MachineKeys& machine) {
  machine.release_all_keys();
  routes_.fill(Route::none);
  holders_.fill(0);
}
