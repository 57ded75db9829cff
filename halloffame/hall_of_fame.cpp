#include <string>

#include "halloffame/fame_backup.h"
#include "halloffame/fame_records.h"
#include "halloffame/halloffame.h"
#include "platform/file_name_lock.h"
#include "platform/text_forms.h"
#include "shell/state/game.h"

namespace {

constexpr int name_entry_x = 101;
constexpr int name_entry_limit = 199;

}  // namespace

void hall_of_fame(Game& game) {
  FameTable table;
  {
    FileNameLock lock(game.pc.disk(), fame_file_name);
    table = read_fame_file(game.pc);
    // A missing or empty file, or one whose best score reads as nothing, starts afresh; what
    // such a file held is kept beside it.
    if (fame_row_score(table[1]) == 0) {
      keep_fame_backup(game.pc);
      fill_default_fame_table(table);
      save_fame_file(game.pc, table);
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

  // Another game in this folder may have saved while the name was typed: the entry goes
  // into the table as it is now, so neither game's score overwrites the other's.
  FileNameLock lock(game.pc.disk(), fame_file_name);
  FameTable now = read_fame_file(game.pc);
  if (fame_row_score(now[1]) == 0) {
    keep_fame_backup(game.pc);
    fill_default_fame_table(now);
  }
  const int row_now = insert_fame_score(now, game.field.score, date);
  if (row_now == 0) return;  // better scores came in meanwhile
  set_field(now[size_t(row_now)].name, name);
  save_fame_file(game.pc, now);
}
