/*
 * Prints the text cells as terminal lines, dropping empty rows at the bottom and empty cells at
 * the end of each row. Rows above the last one shown are kept even when empty, so the vertical
 * layout holds.
 */
#include "backends/picture/terminal_screen.h"

#include <array>
#include <string>

#include "devices/display.h"

namespace {

bool blank(const TextCell& cell) { return cell.character == ' ' || cell.character == 0; }

// The PC's colour order (blue is bit 0) against the terminal's (red is bit 0).
constexpr std::array<int, 8> ansi_hue = {0, 4, 2, 6, 1, 5, 3, 7};

// Starts with a reset, so a part left out falls back to the terminal's default. Attribute 0x1E
// gives foreground 90 + 3 and background 40 + 4: "0;93;44".
std::string colour_code(uint8_t attribute) {
  int fg = attribute & 15, bg = (attribute >> 4) & 7;  // bit 7 blinks
  std::string code = "\x1b[0";
  if (fg != 7) code += ";" + std::to_string((fg >= 8 ? 90 : 30) + ansi_hue[fg & 7]);
  if (bg != 0) code += ";" + std::to_string(40 + ansi_hue[size_t(bg)]);
  return code + "m";
}

}  // namespace

void print_text_screen(const Display& display, std::FILE* out, bool ansi_colours) {
  const auto& cells = display.cells();
  auto row_end = [&](int row) {  // one past the last cell that shows something
    int end = text_columns;
    while (end > 0) {
      const TextCell& cell = cells[size_t(row * text_columns + end - 1)];
      // With colours on, a space on a coloured background is visible and must not be trimmed.
      if (!blank(cell) || (ansi_colours && (cell.attribute & 0x70) != 0)) break;
      --end;
    }
    return end;
  };
  int rows = text_rows;
  while (rows > 0 && row_end(rows - 1) == 0) --rows;

  std::string line;
  for (int row = 0; row < rows; ++row) {
    line.clear();
    // No attribute equals -1, so the first cell of each row sends its colour.
    int current = -1;
    for (int column = 0, end = row_end(row); column < end; ++column) {
      const TextCell& cell = cells[size_t(row * text_columns + column)];
      if (ansi_colours && cell.attribute != current) {
        current = cell.attribute;
        line += colour_code(cell.attribute);
      }
      unsigned char c = cell.character;
      // Other codes become spaces, which keeps columns aligned and control codes out of the
      // terminal.
      line += (c >= 32 && c < 127) ? char(c) : ' ';
    }
    if (ansi_colours && current >= 0) line += "\x1b[0m";
    line += '\n';
    std::fputs(line.c_str(), out);
  }
  std::fflush(out);
}
