#include <string>

#include "halloffame/fame_backup.h"
#include "halloffame/fame_records.h"
#include "halloffame/halloffame.h"
#include "platform/text_forms.h"
#include "shell/state/game.h"

namespace {

constexpr int name_entry_x = 101;
constexpr int name_entry_limit = 199;

}  // namespace

void hall_of_fame(Game& game) {
  FameTable table = read_fame_file(game.pc);

  // A missing or empty file, or one whose best score reads as nothing, starts afresh; what
  // such a file held is kept beside it.
  if (fame_row_score(table[1]) == 0) {
    keep_fame_backup(game.pc);
    fill_default_fame_table(table);
    save_fame_file(game.pc, table);
  }

  const int row = insert_fame_score(table, game.field.score, fame_date(game.pc));
  if (row == 0) {
    show_hall_of_fame(game, table, 0);
    return;
  }
  show_hall_of_fame(game, table, 1);
  const std::string name = enter_name(game, name_entry_x, 10 * row + 26, name_entry_limit);
  set_field(table[row].name, name);
  save_fame_file(game.pc, table);
}
