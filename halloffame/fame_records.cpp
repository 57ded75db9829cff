/*
 * Builds the hall-of-fame table, ranks new scores in it and carries it to and from its file.
 * Scores live in the rows as text, so ranking parses each row's digits, and a new score is clamped
 * before it is compared or written. Inserting changes only the table in memory: a caller reads,
 * inserts, then saves. No lock is taken here; that is left to the caller.
 */
#include "halloffame/fame_records.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "dos/safe_save.h"
#include "dos/text_forms.h"
#include "pc/date_text.h"
#include "pc/pc.h"

namespace {

struct DefaultRow {
  const char* name;
  const char* score;
};

// Ordered from the highest score down, because insert_fame_score stops at the first row it beats.
constexpr std::array<DefaultRow, fame_rows> default_rows{{
    {"Arlo Pike", "2000"},
    {"Bea Corwin", "2000"},
    {"Cal Dunmore", "2000"},
    {"Dara Fenwick", "2000"},
    {"Eli Grange", "1500"},
    {"Fay Holloway", "1500"},
    {"Gus Ingram", "1500"},
    {"Hana Jessop", "1450"},
    {"Ivo Kettering", "1450"},
    {"Jude Larkin", "1450"},
    {"Kit Morrow", "1300"},
    {"Lev Norcott", "1300"},
    {"Mae Oakley", "1300"},
    {"Ned Pell", "1200"},
    {"Opal Quade", "1200"},
}};
constexpr const char* default_date = "12/11/95";

}  // namespace

void fill_default_fame_table(FameTable& table) {
  for (int row = 1; row <= fame_rows; ++row) {
    FameRecord& record = table[size_t(row)];
    set_field(record.rank_label, std::to_string(row));
    set_field(record.date, default_date);
    set_field(record.name, default_rows[size_t(row - 1)].name);
    set_field(record.score_text, default_rows[size_t(row - 1)].score);
  }
}

FameTable default_fame_table() {
  FameTable table{};
  fill_default_fame_table(table);
  return table;
}

int32_t fame_score(int32_t score) { return std::clamp(score, fame_score_min, fame_score_max); }

std::array<uint8_t, 6> fame_score_text(int32_t score) {
  std::array<uint8_t, 6> text{};
  // Clamped first so that the text fits six bytes: 1234567 becomes "999999", and the lowest,
  // "-99999", also takes six.
  set_field(text, trim_leading_blanks(number_text(fame_score(score))));
  return text;
}

double fame_row_score(const FameRecord& record) {
  return parse_number(field_text(record.score_text));
}

std::string fame_date(Pc& pc) {
  std::string today = date_text(pc);  // mm-dd-yyyy
  // Positions count from 1: "03-07-1996" gives "03/07/96".
  return substring(today, 1, 2) + "/" + substring(today, 4, 2) + "/" + substring(today, 9, 2);
}

int insert_fame_score(FameTable& table, int32_t score, std::string_view date) {
  const int32_t held = fame_score(score);
  for (int row = 1; row <= fame_rows; ++row) {
    // Only a strictly higher score takes a row, so a tie goes below the older entry: 1500 in the
    // built-in table passes rows 5-7 and takes row 8.
    if (!(held > fame_row_score(table[size_t(row)]))) continue;
    // Bottom up, so each row is copied before it is overwritten; the old row 15 drops out.
    for (int k = fame_rows - 1; k >= row; --k) {
      table[size_t(k + 1)].date = table[size_t(k)].date;
      table[size_t(k + 1)].name = table[size_t(k)].name;
      table[size_t(k + 1)].score_text = table[size_t(k)].score_text;
    }
    set_field(table[size_t(row)].date, date);
    set_field(table[size_t(row)].name, "");
    table[size_t(row)].score_text = fame_score_text(held);
    return row;
  }
  return 0;
}

std::array<uint8_t, fame_file_bytes> fame_file_image(const FameTable& table) {
  std::array<uint8_t, fame_file_bytes> bytes{};
  // Row 0 is skipped: row 1 lands at byte 0 and row 15 at 644, ending at 690.
  for (int row = 1; row <= fame_rows; ++row)
    std::memcpy(bytes.data() + (row - 1) * fame_record_bytes, &table[size_t(row)],
                fame_record_bytes);
  return bytes;
}

FameTable read_fame_file(Pc& pc) {
  FameTable table{};
  DosDisk& disk = pc.disk();
  disk.open_file(fame_file_name, 1, FileMode::record, fame_record_bytes);
  std::array<uint8_t, fame_record_bytes> buffer{};
  for (int row = 1; row <= fame_rows; ++row) {
    disk.read_record(1, row, buffer);
    std::memcpy(&table[size_t(row)], buffer.data(), fame_record_bytes);
  }
  disk.close_file(1);
  return table;
}

void save_fame_file(Pc& pc, const FameTable& table) {
  const auto bytes = fame_file_image(table);
  save_file_head(pc.disk(), fame_file_name, bytes, pc.host().files());
}
