#include <string>
#include <vector>

#include "halloffame/fame_backup.h"
#include "halloffame/fame_kept_entries.h"
#include "halloffame/fame_lock.h"
#include "halloffame/fame_records.h"
#include "halloffame/halloffame.h"
#include "dos/file_name_lock.h"
#include "dos/text_forms.h"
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

void say_entry_kept(Game& game) {
  show_fame_notice(game, "Hall of fame busy: your entry is kept for later.");
  flush_keyboard(game.pc);
  for (int refresh = 0; refresh < kept_notice_refreshes && poll_key(game.pc) == 0; ++refresh)
    game.pc.wait_for_retrace();
}

}  // namespace

void hall_of_fame(Game& game) {
  FameTable table;
  {
    FileNameLock lock(game.pc.disk(), fame_file_name);
    const bool locked = take_fame_lock(game, lock);
    table = read_fame_file(game.pc);
    if (locked) {
      save_update(game, table, catch_up(game, table));
    } else if (fame_row_score(table[1]) == 0) {
      fill_default_fame_table(table);  // shown, but written only under the lock
    }
  }

  const std::string date = fame_date(game.pc);
  const int row = insert_fame_score(table, game.field.score, date);
  if (row == 0) {
    show_hall_of_fame(game, table, 0);
    return;
  }
  show_hall_of_fame(game, table, 1);
  const std::string name = enter_name(game, name_entry_x, 10 * row + 26, name_entry_limit);
  FameRecord entry = table[size_t(row)];
  set_field(entry.name, name);

  // Another game in this folder may have saved while the name was typed: the entry goes
  // into the table as it is now, so neither game's score overwrites the other's.
  FileNameLock lock(game.pc.disk(), fame_file_name);
  if (!take_fame_lock(game, lock)) {
    keep_fame_entry(game.pc, entry);
    say_entry_kept(game);
    return;
  }
  FameTable now = read_fame_file(game.pc);
  TableUpdate update = catch_up(game, now);
  // Better scores may have come in meanwhile: then only what else changed is saved.
  if (const int row_now = insert_fame_score(now, game.field.score, date); row_now != 0) {
    now[size_t(row_now)].name = entry.name;
    update.changed = true;
  }
  save_update(game, now, update);
}
