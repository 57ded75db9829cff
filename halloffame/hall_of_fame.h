#pragma once
// The hall of fame after a game as a stepped routine: the table read under its lock, shown,
// a new score's name entered, and the entry saved into the table as it is by then.
#include <cstdint>
#include <string>

#include "halloffame/fame_lock.h"
#include "halloffame/halloffame.h"
#include "halloffame/name_entry.h"
#include "seam/step.h"

struct Game;

struct HallOfFame {
  enum class At : uint8_t {
    start,
    first_lock,     // trying for the lock to read (and catch up) the table
    showing,        // the table on the screen, no new score: until a key or the time-out
    showing_entry,  // the table drawn for the name entry
    entering_name,
    second_lock,  // trying for the lock to save the entry
    kept_notice,  // the entry kept for later: its word on the screen a while
    kept_notice_poll_wait,
    done
  } at = At::start;
  FameTable table{};
  std::string date;
  int32_t row = 0;
  FameLockWait lock_wait;
  FameScreen screen;
  NameEntry entry;
  FameRecord entered{};
  int32_t notice_refreshes = 0;
};

Step step(Game& game, HallOfFame& fame);
