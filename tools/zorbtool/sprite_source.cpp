// data/*-set.txt: an image set drawn as text.
//   size W H                 every sprite's size
//   colour C N               legend: character C stands for palette index N
//   sprite K [note]          then H rows of W legend characters
//   sprite K = J [note]      sprite K is a copy of sprite J
#include <array>
#include <optional>
#include <sstream>

#include "source_lines.h"

// Works in two passes. The first reads the directives in order, so the size and the legend
// characters must stand above the rows that use them; the second fills in the copies, which may
// name a sprite given further down.
SpriteSet parse_sprite_source(const std::filesystem::path& path) {
  SourceLines source(path);
  SpriteSet set;
  // An empty entry means the character is undefined, which a plain 0 could not express, since 0 is
  // a valid palette index.
  std::array<std::optional<int>, 256> legend{};
  std::array<std::optional<int>, SpriteSet::sprite_count> copy_of{};
  std::array<bool, SpriteSet::sprite_count> defined{};
  set.sprites.resize(SpriteSet::sprite_count);
  while (!source.done()) {
    std::string text = strip_comment(source.take());
    if (text.empty()) continue;
    std::istringstream in(text);
    std::string word;
    in >> word;
    if (word == "size") {
      if (!(in >> set.width >> set.height) || set.width < 1 || set.height < 1)
        source.fail("expected \"size W H\"");
    } else if (word == "colour") {
      std::string character;
      int index = -1;
      if (!(in >> character >> index) || character.size() != 1 || index < 0 || index > 255)
        source.fail("expected \"colour C N\", one character and a palette index 0-255");
      // A repeated character takes its new index from here on; rows already read keep the old one.
      legend[uint8_t(character[0])] = index;
    } else if (word == "sprite") {
      int k = -1;
      if (!(in >> k) || k < 0 || k >= SpriteSet::sprite_count)
        source.fail("expected \"sprite K\" with K from 0 to 44");
      if (defined[k]) source.fail("sprite " + std::to_string(k) + " is given twice");
      defined[k] = true;
      std::string equals;
      // Any other word here begins a note: "sprite 3 = 1" is a copy, while "sprite 3 ship" is
      // followed by rows.
      if (in >> equals && equals == "=") {
        int j = -1;
        if (!(in >> j) || j < 0 || j >= SpriteSet::sprite_count)
          source.fail("expected \"sprite K = J\"");
        copy_of[k] = j;
        continue;
      }
      // Width 0 means that no size line has been read, as an accepted one is at least 1.
      if (set.width == 0) source.fail("\"size W H\" must come before the first sprite");
      auto& pixels = set.sprites[k];
      for (int row = 0; row < set.height; ++row) {
        if (source.done())
          source.fail("sprite " + std::to_string(k) + " needs " + std::to_string(set.height) +
                      " rows");
        // Rows are taken raw, without strip_comment, so a trailing blank counts towards the width.
        // A '#' here starts no comment and is refused, because strip_comment keeps it from
        // entering the legend.
        const std::string& cells = source.take();
        if (int(cells.size()) != set.width)
          source.fail("sprite " + std::to_string(k) + ": a row is " + std::to_string(set.width) +
                      " characters");
        for (char c : cells) {
          if (!legend[uint8_t(c)]) source.fail(std::string("\"") + c + "\" is not in the legend");
          pixels.push_back(uint8_t(*legend[uint8_t(c)]));
        }
      }
    } else {
      source.fail("expected size, colour or sprite");
    }
  }
  for (int k = 0; k < SpriteSet::sprite_count; ++k) {
    // Also catches a copy of a sprite that is not given, since the loop reaches that sprite's own
    // number as well.
    if (!defined[k])
      throw ToolError(path.string() + ": sprite " + std::to_string(k) + " is missing");
    if (copy_of[k]) {
      int j = *copy_of[k];
      // With copies of copies refused, the result does not depend on the order of this loop. If 5
      // = 3 and 3 = 1, sprite 5 is rejected; a sprite that copies itself is rejected too.
      if (copy_of[j])
        throw ToolError(path.string() + ": sprite " + std::to_string(k) + " copies a copy");
      set.sprites[k] = set.sprites[j];
    }
  }
  return set;
}
