// zorbtool build DATA_DIR OUT_DIR: the four support files from their sources.
#include <cstdio>

#include "assets/memory_image.h"
#include "commands.h"
#include "sources.h"

namespace fs = std::filesystem;

// Each source is parsed before its own output is opened, so an error in it leaves that output as
// it was; files written earlier in the run stay.
int build_command(const Arguments& arguments) {
  if (arguments.size() != 2) throw ToolError("expected DATA_DIR OUT_DIR");
  fs::path data = arguments[0], out = arguments[1];
  // Creates missing parent directories too, and accepts a directory that already exists.
  fs::create_directories(out);

  Palette palette = parse_palette_source(data / "palette.txt");
  write_file_bytes(out / "default.pal", encode_memory_image(words_to_bytes(palette.components)));

  FontTable font = parse_font_source(data / "font5x7.txt");
  write_file_bytes(out / "zorbalon.fnt", encode_memory_image(words_to_bytes(font.cells)));

  struct Set {
    const char* source;
    const char* file;
  };
  // Both sets take the same path through the parser and encoder, so only the file names differ.
  for (Set set : {Set{"zorbalon-set.txt", "zorbalon.img"}, Set{"vinto-set.txt", "VINTO.IMG"}}) {
    SpriteSet sprites = parse_sprite_source(data / set.source);
    write_file_bytes(out / set.file, encode_memory_image(encode_sprite_set(sprites)));
  }
  return 0;
}
