#pragma once
// The hall of fame after a game as a stepped routine: the table read under its lock, shown,
// a new score's name entered, and the entry saved into the table as it is by then.
#include <array>
#include <cstdint>
#include <string_view>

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
  // The day's date as the table writes it ("mm/dd/yy"), taken once for both looks at it.
  std::array<char, 8> date{};
  uint8_t date_length = 0;
  int32_t row = 0;
  FameLockWait lock_wait;
  FameScreen screen;
  NameEntry entry;
  FameRecord entered{};
  int32_t notice_refreshes = 0;
  bool valid(RecordCheck& check, const Assets& assets) const;
};

Step step(Game& game, HallOfFame& fame);
std::string_view fame_entry_date(const HallOfFame& fame);
