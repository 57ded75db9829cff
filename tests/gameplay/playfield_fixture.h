#pragma once
// A headless machine in graphics mode with a small synthetic 20 x 14 sprite sheet whose
// sprite k is a solid block of colour sprite_colour(k) (the blank, 20, is colour 0).
#include <gtest/gtest.h>

#include <cstring>

#include "gameplay/gameplay.h"
#include "shell/graphics_start.h"
#include "state/game.h"
#include "support/test_machine.h"

inline int sprite_colour(int k) { return k == 20 ? 0 : 100 + k; }

class PlayfieldTest : public ::testing::Test {
 protected:
  static constexpr int w = 20, h = 14, words = w * h / 2 + 3;

  PlayfieldTest() : game(machine.pc) {
    enter_graphics_screen(game);
    make_timer_slots(game);
    Assets& a = game.assets;
    a.sprite_width = w;
    a.sprite_height = h;
    a.sprite_words = words;
    for (int k = 0; k < 45; ++k) {
      int16_t* sprite = a.sheet.words.data() + k * words;
      sprite[0] = w * 8;
      sprite[1] = h;
      std::memset(reinterpret_cast<uint8_t*>(sprite) + 4, sprite_colour(k), w * h);
    }
  }

  Pc& pc() { return machine.pc; }
  Playfield& f() { return game.field; }
  int pixel(int x, int y) { return machine.pc.get_pixel(x, y); }

  // setup_playfield and setup_wave as the start-up and the wave loop run them.
  void start_wave(int16_t wave = 1) {
    setup_playfield(game);
    game.field.wave = wave;
    setup_wave(game);
  }

  // Kills every invader but those listed, as if they had been shot.
  void keep_only(std::initializer_list<int> alive) {
    for (int k = 1; k <= 36; ++k) game.field.invaders[k].state = 0;
    for (int k : alive) game.field.invaders[k].state = 1;
    game.field.invaders_left = int16_t(alive.size());
  }

  TestMachine machine;
  Game game;
};
