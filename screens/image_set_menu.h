#pragma once
// The image-set menu as a stepped routine: its window onto the sorted names, and the key
// wait it stands in. The names themselves are the Game's while the menu is shown.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "seam/record_check.h"
#include "seam/step.h"
#include "services/keys.h"

struct Game;

struct ImageSetMenu {
  enum class At : uint8_t { highlight, key_wait, left } at = At::highlight;
  int32_t count = 0;
  int32_t rows = 0;
  int32_t top = 1;     // the name shown in the first row, from 1
  int32_t cursor = 1;  // the highlighted row, from 1
  int32_t sel = 0;     // the highlighted name; 0 once left with Esc
  int32_t highlight_row = 1;
  float thumb_step = 0;
  std::array<int16_t, 48> thumb{};
  KeyWait key;
  // Its window onto `count` names; the caller knows whether the Game holds them now.
  bool valid(RecordCheck& check) const;
};

// Scans the folder for `pattern`, sorts the names and draws the menu.
ImageSetMenu image_set_menu(Game& game, std::string_view pattern);
// Done once a set is chosen or Esc left the menu.
Step step(Game& game, ImageSetMenu& menu);
// The file name chosen ("zorbalon.img" after Esc); the name list is released.
std::string take_chosen_image_set(Game& game, const ImageSetMenu& menu);
