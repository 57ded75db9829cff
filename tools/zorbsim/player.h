#pragma once
// A program that plays: zorbsim sends it every frame's trace line on its stdin and waits for
// one line back, the keys for the next refresh ("down rctrl", "up alt", "key space", any
// number of them, or nothing). The run waits for each answer, so it stays deterministic.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devices/keyboard.h"

class Player {
 public:
  // Starts `command` through /bin/sh; throws std::runtime_error when it cannot.
  explicit Player(const std::string& command);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The key events the player answers to one trace line; throws std::runtime_error when it
  // has gone or answers what is not keys.
  std::vector<KeyEvent> answer(const std::string& trace_line);

 private:
  pid_t pid_ = -1;
  int to_player_ = -1;
  int from_player_ = -1;
  std::string pending_;
};
