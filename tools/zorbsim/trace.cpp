#include "zorbsim/trace.h"

#include <cstdio>

#include "shell/state/game.h"

std::string trace_line(const Game& game, unsigned long long refresh) {
  const Playfield& f = game.field;
  int bombs = 0;
  for (int b = 1; b <= 3; ++b) bombs += f.bombs[b].state != 0;
  char line[512];
  std::snprintf(line, sizeof line,
                "{\"refresh\":%llu,\"wave\":%d,\"score\":%ld,\"lives\":%d,\"invaders_left\":%d,"
                "\"cannon_x\":%d,\"cannon_alive\":%d,\"shot_active\":%d,\"shot_x\":%d,\"shot_y\":%d,"
                "\"ship_active\":%d,\"ship_x\":%d,\"ship_frame\":%d,\"ship_bonus\":%d,"
                "\"bombs_falling\":%d,\"march_step\":%d,\"march_interval\":%.3f,\"last_key\":%d}",
                refresh, f.wave, long(f.score), f.lives, f.invaders_left, f.cannon_x, f.cannon_alive,
                f.shot_active, f.shot_x, f.shot_y, f.ship_active, f.ship_x, f.ship_frame,
                f.ship_bonus, bombs, f.march_step, double(f.march_interval), game.last_key);
  return line;
}
