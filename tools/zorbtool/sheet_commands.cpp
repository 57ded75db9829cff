// Image sets as PNG sprite sheets a player can paint: 9 x 5 cells, sprite k in column
// k mod 9 of row k / 9, each cell framed by a 1-pixel grid in the grid colour.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "assets/memory_image.h"
#include "commands.h"
#include "png_io.h"
#include "sources.h"

namespace fs = std::filesystem;

namespace {

// Columns times rows must equal SpriteSet::sprite_count, 9 * 5 = 45, because both commands place
// sprites by number alone.
constexpr int sheet_columns = 9;
constexpr int sheet_rows = 5;
constexpr uint8_t grid_colour = 8;

// The width and height serve the import alone; an export takes the size from the image set it
// decodes. The order of the files is source first, then destination.
struct SheetOptions {
  std::optional<fs::path> palette;
  int width = 20, height = 14;
  std::vector<fs::path> files;
};

SheetOptions parse_options(const Arguments& arguments, bool size_allowed) {
  SheetOptions options;
  // An option that lacks its value falls through to the "--" test, so a trailing --palette is
  // reported as unknown, and so is --size on an export.
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--palette" && i + 1 < arguments.size()) {
      options.palette = arguments[++i];
    } else if (a == "--size" && size_allowed && i + 1 < arguments.size()) {
      // Both numbers must be read: "20" yields one and is refused.
      if (std::sscanf(arguments[++i].c_str(), "%dx%d", &options.width, &options.height) != 2 ||
          options.width < 1 || options.height < 1)
        throw ToolError("--size takes WxH, for example 20x14");
    } else if (a.rfind("--", 0) == 0) {
      throw ToolError("unknown option " + a);
    } else {
      options.files.push_back(a);
    }
  }
  if (options.files.size() != 2) throw ToolError("expected two files");
  return options;
}

// The palette named by --palette, else default.pal beside the image set.
Palette sheet_palette(const SheetOptions& options, const fs::path& set_file) {
  // In both commands set_file is the image set, not the PNG, so an import looks beside the file it
  // is about to write. A bare file name has an empty parent, which means the current directory.
  fs::path path = options.palette ? *options.palette : set_file.parent_path() / "default.pal";
  if (!fs::exists(path))
    throw ToolError(path.string() + ": no palette there; name one with --palette FILE.pal");
  return read_palette_file(path);
}

// The leading 1 steps over the outer grid line, and each cell brings one more line with it. Sprite
// 10 of a 20 x 14 set is in column 1 of row 1, so its corner is at (22, 16).
int cell_left(int k, int width) { return 1 + (k % sheet_columns) * (width + 1); }
int cell_top(int k, int height) { return 1 + (k / sheet_columns) * (height + 1); }

}  // namespace

int export_png_command(const Arguments& arguments) {
  SheetOptions options = parse_options(arguments, false);
  const fs::path& set_file = options.files[0];
  Palette palette = sheet_palette(options, set_file);
  SpriteSet set = decode_sprite_set(read_memory_image(set_file), set_file.string());

  IndexedPicture sheet;
  sheet.width = sheet_columns * (set.width + 1) + 1;
  sheet.height = sheet_rows * (set.height + 1) + 1;
  // The whole sheet starts in the grid colour and the sprites are laid over it, so what remains
  // between them is the grid. A 20 x 14 set makes a sheet of 190 x 76.
  sheet.pixels.assign(size_t(sheet.width) * sheet.height, grid_colour);
  for (int k = 0; k < SpriteSet::sprite_count; ++k)
    for (int y = 0; y < set.height; ++y)
      for (int x = 0; x < set.width; ++x)
        sheet.at(cell_left(k, set.width) + x, cell_top(k, set.height) + y) =
            set.sprites[k][size_t(y) * set.width + x];
  write_indexed_png(options.files[1], sheet, palette);
  return 0;
}

// Works from checks to output: the sheet's size and grid are tested, then the sprites are cut out
// and encoded, and the set file is written last. A refused sheet therefore leaves an existing set
// untouched.
int import_png_command(const Arguments& arguments) {
  SheetOptions options = parse_options(arguments, true);
  const fs::path& sheet_file = options.files[0];
  const fs::path& set_file = options.files[1];
  Palette palette = sheet_palette(options, set_file);
  IndexedPicture sheet = read_png_as_indices(sheet_file, palette);

  SpriteSet set;
  set.width = options.width;
  set.height = options.height;
  // The PNG does not record the sprite size, so it comes from the options and is held against the
  // sheet's dimensions. This also keeps the reads below inside the sheet.
  int want_width = sheet_columns * (set.width + 1) + 1;
  int want_height = sheet_rows * (set.height + 1) + 1;
  if (sheet.width != want_width || sheet.height != want_height)
    throw ToolError(sheet_file.string() + ": the sheet is " + std::to_string(sheet.width) + " x " +
                    std::to_string(sheet.height) + " pixels; 9 x 5 sprites of " +
                    std::to_string(set.width) + " x " + std::to_string(set.height) +
                    " in their grid make " + std::to_string(want_width) + " x " +
                    std::to_string(want_height) + " (--size WxH for other sprites)");
  // A sprite drawn over the grid is bigger than its cell: say which and where.
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      // Grid lines fall on multiples of the cell pitch: for width 20, at x = 0, 21, 42 and on to
      // 189.
      bool on_grid = x % (set.width + 1) == 0 || y % (set.height + 1) == 0;
      if (on_grid && sheet.at(x, y) != grid_colour) {
        // Name the cell left of or above the line: sprites spill right and down.
        int column = std::clamp((x - 1) / (set.width + 1), 0, sheet_columns - 1);
        int row = std::clamp((y - 1) / (set.height + 1), 0, sheet_rows - 1);
        throw ToolError(sheet_file.string() + ": pixel (" + std::to_string(x) + ", " +
                        std::to_string(y) + ") lies on the grid next to sprite " +
                        std::to_string(row * sheet_columns + column) + ": sprites are " +
                        std::to_string(set.width) + " x " + std::to_string(set.height) +
                        " and the grid keeps colour " + std::to_string(grid_colour));
      }
    }
  // The export's copy in reverse. The grid colour inside a cell is an ordinary pixel and is kept.
  for (int k = 0; k < SpriteSet::sprite_count; ++k) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < set.height; ++y)
      for (int x = 0; x < set.width; ++x)
        pixels.push_back(sheet.at(cell_left(k, set.width) + x, cell_top(k, set.height) + y));
    set.sprites.push_back(std::move(pixels));
  }
  write_file_bytes(set_file, encode_memory_image(encode_sprite_set(set)));
  return 0;
}
