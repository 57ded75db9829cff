#pragma once
// Waiting for the hall of fame's lock, which another game in the folder may hold for ever (a
// stopped game): the wait has a bound, the screen stays live (the window can be closed) and
// says why it waits.
#include <cstdint>
#include <string_view>

#include "seam/record_check.h"

struct Game;
class FileNameLock;

// How long a game waits for the lock before it goes on without it, in the machine's time
// and the host's alike.
inline constexpr double fame_lock_wait_s = 10.0;

// The same wait for a stepped routine, one try a refresh: each try is handed a lock object
// opened afresh (a lock is a host file, not part of the saved machine) and this record.
struct FameLockWait {
  int32_t waited_refreshes = 0;
  int64_t first_refusal_ns = -1;  // FileNameLock::first_refusal_ns, carried between tries
  bool valid(RecordCheck& check) const {
    return check.that(waited_refreshes >= 0 && first_refusal_ns >= -1, "the hall of fame's lock");
  }
};
enum class FameLockTry : uint8_t { taken, try_at_next_refresh, given_up };
FameLockTry try_fame_lock(Game& game, FameLockWait& wait, FileNameLock& lock);

// A line of our own at the foot of the screen, over whatever is there.
void show_fame_notice(Game& game, std::string_view text);
