#pragma once
// The Game's own fields as bytes (the Pc saves itself). load reads into a fresh Game's parts
// and checks them; apply then takes them up.
#include <memory>
#include <string>
#include <vector>

#include "seam/byte_stream.h"
#include "state/game.h"

struct SavedGame {
  int16_t last_key = 0;
  bool game_over = false;
  int16_t screen_max_x = 0;
  int16_t screen_max_y = 0;
  TimerSlots slots;
  Assets assets;
  Playfield field;
  std::vector<std::string> image_set_names;
};

void save_game_state(ByteWriter& out, const Game& game);
std::unique_ptr<SavedGame> read_game_state(ByteReader& in);
void apply_game_state(SavedGame& saved, Game& game);
