#pragma once
// The hall-of-fame table: its file of fifteen 46-byte records, the built-in table and the
// rule by which a new score takes a row.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "halloffame/halloffame.h"
#include "state/game_rules.h"

class Pc;

inline constexpr const char* fame_file_name = "zorbfame.scr";
inline constexpr int fame_rows = rule::fame_places;
inline constexpr int fame_record_bytes = 46;
inline constexpr int fame_file_bytes = fame_rows * fame_record_bytes;  // 690
// The largest and smallest scores whose digits fit the 6-byte score_text.
inline constexpr int32_t fame_score_max = 999999;
inline constexpr int32_t fame_score_min = -99999;

// A fixed-width field as text, trailing blanks and all.
template <size_t N>
std::string_view field_text(const std::array<uint8_t, N>& field) {
  return std::string_view(reinterpret_cast<const char*>(field.data()), N);
}

// The table a new file starts with, rows 1-15 (reserved bytes zero).
FameTable default_fame_table();
// Rows 1-15 take the four fields of the built-in table; reserved stays as it was.
void fill_default_fame_table(FameTable& table);

// The score as the table holds it: beyond the 6 digits it is held at the nearest that fits.
int32_t fame_score(int32_t score);
// "1230" and two blanks for 1,230.
std::array<uint8_t, 6> fame_score_text(int32_t score);
// The value of a row's score_text.
double fame_row_score(const FameRecord& record);
// Today's date as mm/dd/yy.
std::string fame_date(Pc& pc);

// Inserts the score below every row it does not beat; returns the row taken (1-15) or 0.
// Rows below move down with their date, name and score; rank_label and reserved stay put.
int insert_fame_score(FameTable& table, int32_t score, std::string_view date);

// Records 1-15 as they lie in the file.
std::array<uint8_t, fame_file_bytes> fame_file_image(const FameTable& table);

// Reads records 1-15 of the file in record mode (a missing file is created empty).
FameTable read_fame_file(Pc& pc);
// Writes records 1-15 over the file so that a failure midway leaves the old table.
void save_fame_file(Pc& pc, const FameTable& table);
