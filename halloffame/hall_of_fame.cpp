#include <algorithm>
#include <string>
#include <vector>

#include "dos/file_name_lock.h"
#include "dos/text_forms.h"
#include "halloffame/fame_backup.h"
#include "halloffame/fame_kept_entries.h"
#include "halloffame/fame_lock.h"
#include "halloffame/fame_records.h"
#include "halloffame/hall_of_fame.h"
#include "halloffame/halloffame.h"
#include "services/keys.h"
#include "state/game.h"

namespace {

constexpr int name_entry_x = 101;
constexpr int name_entry_limit = 199;
// How long the word that the entry was kept for later stays, unless a key is pressed.
constexpr int kept_notice_refreshes = 280;

// Under the lock: a missing or empty file, or one whose best score reads as nothing, starts
// afresh (what such a file held is kept beside it), and entries kept by games that could
// not save come in.
struct TableUpdate {
  bool changed = false;
  std::vector<std::string> kept_entries;  // let in: forgotten once the table is saved
};

TableUpdate catch_up(Game& game, FameTable& table) {
  TableUpdate update;
  if (fame_row_score(table[1]) == 0) {
    keep_fame_backup(game.pc);
    fill_default_fame_table(table);
    update.changed = true;
  }
  update.kept_entries = let_in_fame_entries(game.pc, table);
  update.changed = update.changed || !update.kept_entries.empty();
  return update;
}

void save_update(Game& game, const FameTable& table, const TableUpdate& update) {
  if (update.changed) save_fame_file(game.pc, table);
  forget_fame_entries(game.pc, update.kept_entries);
}

// The first look at the table, once its lock is taken or given up.
void read_table(Game& game, HallOfFame& fame, bool locked) {
  fame.table = read_fame_file(game.pc);
  if (locked) {
    save_update(game, fame.table, catch_up(game, fame.table));
  } else if (fame_row_score(fame.table[1]) == 0) {
    fill_default_fame_table(fame.table);  // shown, but written only under the lock
  }
}

// Another game in this folder may have saved while the name was typed: the entry goes into
// the table as it is now, so neither game's score overwrites the other's.
void save_entry(Game& game, const HallOfFame& fame) {
  FameTable now = read_fame_file(game.pc);
  TableUpdate update = catch_up(game, now);
  // Better scores may have come in meanwhile: then only what else changed is saved.
  if (const int row_now = insert_fame_score(now, game.field.score, fame_entry_date(fame));
      row_now != 0) {
    now[size_t(row_now)].name = fame.entered.name;
    update.changed = true;
  }
  save_update(game, now, update);
}

void set_entry_date(HallOfFame& fame, std::string_view date) {
  fame.date_length = uint8_t(std::min(date.size(), fame.date.size()));
  std::copy_n(date.begin(), fame.date_length, fame.date.begin());
}

}  // namespace

Step step(Game& game, HallOfFame& fame) {
  using At = HallOfFame::At;
  for (;;) {
    switch (fame.at) {
      case At::start:
        fame.lock_wait = FameLockWait{};
        fame.at = At::first_lock;
        break;
      case At::first_lock: {
        FileNameLock lock(game.pc.disk(), fame_file_name);
        const FameLockTry tried = try_fame_lock(game, fame.lock_wait, lock);
        if (tried == FameLockTry::try_at_next_refresh) return Step::until(game.pc.next_retrace_s());
        read_table(game, fame, tried == FameLockTry::taken);
        set_entry_date(fame, fame_date(game.pc));
        fame.row = insert_fame_score(fame.table, game.field.score, fame_entry_date(fame));
        fame.screen = fame_screen(fame.row == 0 ? 0 : 1);
        fame.at = fame.row == 0 ? At::showing : At::showing_entry;
        break;
      }
      case At::showing:
        if (Step s = step(game, fame.table, fame.screen); !s.done()) return s;
        fame.at = At::done;
        return Step::finished();
      case At::showing_entry:
        if (Step s = step(game, fame.table, fame.screen); !s.done()) return s;
        fame.entry = name_entry(name_entry_x, 10 * fame.row + 26, name_entry_limit);
        fame.at = At::entering_name;
        break;
      case At::entering_name:
        if (Step s = step(game, fame.entry); !s.done()) return s;
        fame.entered = fame.table[size_t(fame.row)];
        set_field(fame.entered.name, entered_name(fame.entry));
        fame.lock_wait = FameLockWait{};
        fame.at = At::second_lock;
        break;
      case At::second_lock: {
        FileNameLock lock(game.pc.disk(), fame_file_name);
        const FameLockTry tried = try_fame_lock(game, fame.lock_wait, lock);
        if (tried == FameLockTry::try_at_next_refresh) return Step::until(game.pc.next_retrace_s());
        if (tried == FameLockTry::taken) {
          save_entry(game, fame);
          fame.at = At::done;
          return Step::finished();
        }
        keep_fame_entry(game.pc, fame.entered);
        show_fame_notice(game, "Hall of fame busy: your entry is kept for later.");
        flush_keyboard(game.pc);
        fame.notice_refreshes = 0;
        fame.at = At::kept_notice;
        break;
      }
      case At::kept_notice: {
        // Until a key, or for kept_notice_refreshes refreshes.
        if (fame.notice_refreshes >= kept_notice_refreshes) {
          fame.at = At::done;
          return Step::finished();
        }
        const KeyPoll poll = poll_key_once(game.pc);
        if (poll.key != 0) {
          fame.at = At::done;
          return Step::finished();
        }
        fame.at = At::kept_notice_poll_wait;
        if (poll.wait_until_s) return Step::until(*poll.wait_until_s);
        break;
      }
      case At::kept_notice_poll_wait:
        ++fame.notice_refreshes;
        fame.at = At::kept_notice;
        return Step::until(game.pc.next_retrace_s());
      case At::done:
        return Step::finished();
    }
  }
}

bool HallOfFame::valid(RecordCheck& check, const Assets& assets) const {
  // From the table drawn for the entry to the notice, `row` is the new score's row.
  const bool has_row = at >= At::showing_entry && at <= At::kept_notice_poll_wait;
  const bool row_fits =
      row >= (has_row ? 1 : 0) && row < int32_t(table.size()) && (at != At::showing || row == 0);
  const bool entry_made = at != At::entering_name || entry.limit == name_entry_limit;
  return check.that(at <= At::done && date_length <= date.size() && row_fits && entry_made &&
                        notice_refreshes >= 0 && notice_refreshes <= kept_notice_refreshes &&
                        lock_wait.valid(check) && screen.valid(check, assets) && entry.valid(check),
                    "the hall of fame");
}

std::string_view fame_entry_date(const HallOfFame& fame) {
  return {fame.date.data(), fame.date_length};
}
