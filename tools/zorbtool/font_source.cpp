// data/font5x7.txt: "char X" (or "char space"), then 7 rows of 5 cells, "#" lit, "." unlit.
#include <array>

#include "assets/text.h"
#include "source_lines.h"

FontTable parse_font_source(const std::filesystem::path& path) {
  SourceLines source(path);
  FontTable font;
  std::array<bool, 128> defined{};
  while (!source.done()) {
    const std::string& line = source.take();
    // Free lines are skipped only between glyphs; inside the seven rows one would be read as
    // cells.
    if (is_free_line(line)) continue;
    if (line.rfind("char ", 0) != 0) source.fail("expected \"char X\"");
    std::string name = line.substr(5);
    // "A" gives 65 and "space" 32, while a longer name gives -1. The cast keeps bytes above 127
    // positive, so the upper check catches them before they index defined.
    int code = name == "space" ? 32 : name.size() == 1 ? uint8_t(name[0]) : -1;
    if (code < 33 && code != 32)
      source.fail("a glyph is one character from code 32 to 126, or \"space\"");
    if (code > 126) source.fail("a glyph is one character from code 32 to 126, or \"space\"");
    if (defined[code]) source.fail("\"" + name + "\" is given twice");
    defined[code] = true;
    // The renderer's advance leaves one blank column after each glyph.
    int last_column = text_advance(uint8_t(code)) - 2;
    for (int row = 0; row < 7; ++row) {
      if (source.done()) source.fail("\"" + name + "\" needs 7 rows");
      const std::string& cells = source.take();
      if (cells.size() != 5 || cells.find_first_not_of("#.") != std::string::npos)
        source.fail("a glyph row is 5 cells of \"#\" and \".\"");
      for (int column = 0; column < 5; ++column) {
        if (cells[column] != '#') continue;
        // With an advance of 4, last_column is 2, so a lit cell in column 3 or 4 is refused.
        if (column > last_column)
          source.fail("\"" + name + "\" may use columns 0 to " + std::to_string(last_column) +
                      " only: its advance is " + std::to_string(last_column + 2));
        // Codes vary fastest, then columns, then rows: "A" at column 2, row 3 is cell 65 + 256 +
        // 1920 = 2241.
        font.cells[code + 128 * column + 640 * row] = 1;
      }
    }
  }
  // All 95 codes from 32 to 126 must have a glyph; codes outside that range stay without one.
  for (int code = 32; code <= 126; ++code)
    if (!defined[code])
      throw ToolError(path.string() + ": no glyph for \"" + std::string(1, char(code)) + "\"");
  return font;
}
