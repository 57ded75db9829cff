/*
 * Builds one JSON object, on a single line, from the state of a game: the plain numbers are
 * formatted in one go, then the lists of invaders, bunkers and bombs are appended entry by entry.
 * It only reads the game.
 */
#include "zorbsim/trace.h"

#include <cstdio>
#include <cstring>

#include "state/game.h"

std::string trace_line(const Game& game, unsigned long long refresh, int program_start) {
  const Playfield& f = game.field;
  int bombs = 0;
  // The bomb slots are numbered from 1, and a state other than 0 counts as falling.
  for (int b = 1; b <= 3; ++b) bombs += f.bombs[b].state != 0;
  char line[512];
  std::snprintf(
      line, sizeof line,
      "{\"refresh\":%llu,\"wave\":%d,\"score\":%ld,\"lives\":%d,\"invaders_left\":%d,"
      "\"cannon_x\":%d,\"cannon_alive\":%d,\"shot_active\":%d,\"shot_x\":%d,\"shot_y\":%d,"
      "\"ship_active\":%d,\"ship_x\":%d,\"ship_frame\":%d,\"ship_bonus\":%d,"
      "\"bombs_falling\":%d,\"march_step\":%d,\"march_interval\":%.3f,\"last_key\":%d}",
      refresh, f.wave, long(f.score), f.lives, f.invaders_left, f.cannon_x, f.cannon_alive,
      f.shot_active, f.shot_x, f.shot_y, f.ship_active, f.ship_x, f.ship_frame, f.ship_bonus, bombs,
      f.march_step, double(f.march_interval), game.last_key);
  // The program start the frame belongs to, and where the living invaders (number, x, y,
  // width), the bunkers (x, y, width) and the falling bombs are, so a script can aim and dodge.
  std::string text(line, std::strlen(line) - 1);
  // The closing brace was cut off `text` above, so these fields join the same object; the return
  // puts it back.
  text += ",\"game\":" + std::to_string(program_start) + ",\"invaders\":[";
  bool first = true;
  for (int n = 1; n <= f.invaders.count; ++n) {
    const Entity& invader = f.invaders[n];
    // Skipped invaders leave gaps in the numbers: with 1 and 3 alive, the entries start with 1 and
    // 3, so a number keeps meaning the same invader.
    if (invader.state == 0) continue;
    std::snprintf(line, sizeof line, "%s[%d,%d,%d,%d]", first ? "" : ",", n, invader.x, invader.y,
                  invader.width);
    text += line;
    first = false;
  }
  text += "],\"bunkers\":[";
  first = true;
  // Bunkers are listed whatever their state, so an entry's place in the list is fixed.
  for (const Entity& bunker : f.bunkers.records) {
    std::snprintf(line, sizeof line, "%s[%d,%d,%d]", first ? "" : ",", bunker.x, bunker.y,
                  bunker.width);
    text += line;
    first = false;
  }
  text += "],\"bombs\":[";
  first = true;
  for (const Entity& bomb : f.bombs.records) {
    if (bomb.state == 0) continue;
    std::snprintf(line, sizeof line, "%s[%d,%d]", first ? "" : ",", bomb.x, bomb.y);
    text += line;
    first = false;
  }
  return text + "]}";
}
