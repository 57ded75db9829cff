// data/palette.txt: "N: R G B" for one entry, "A-B: R G B .. R G B" for a straight ramp.
#include <array>
#include <cmath>
#include <map>
#include <sstream>

#include "source_lines.h"

namespace {

using Colour = std::array<int, 3>;

// Takes just three numbers off the stream, so the caller can go on to look for ".." and read the
// second colour from the same place.
Colour read_colour(std::istringstream& in, SourceLines& source) {
  Colour colour{};
  for (int& component : colour) {
    if (!(in >> component)) source.fail("expected three components, red green blue");
    if (component < 0 || component > 63) source.fail("components run from 0 to 63");
  }
  return colour;
}

}  // namespace

Palette parse_palette_source(const std::filesystem::path& path) {
  SourceLines source(path);
  std::array<bool, palette_entries> defined{};
  Palette palette;
  while (!source.done()) {
    std::string text = strip_comment(source.take());
    if (text.empty()) continue;
    size_t colon = text.find(':');
    if (colon == std::string::npos) source.fail("expected \"N: R G B\" or \"A-B: R G B .. R G B\"");
    int first = 0, last = 0;
    char dash = 0;
    std::istringstream range(text.substr(0, colon));
    if (!(range >> first)) source.fail("expected an entry number before the colon");
    last = first;
    // For "3-7" first is 3, dash is "-" and last is 7. For a plain "3" nothing is left to read,
    // and last stays equal to first.
    if (range >> dash) {
      if (dash != '-' || !(range >> last)) source.fail("a range is written A-B");
    }
    // Together the three tests keep both ends within 0 to 255, so the loop below can index by i.
    if (first < 0 || last > 255 || first > last)
      source.fail("entries run from 0 to 255, A-B with A <= B");
    std::istringstream values(text.substr(colon + 1));
    Colour from = read_colour(values, source);
    Colour to = from;
    std::string dots;
    // Anything left after the first colour must be "..", so a fourth number on a single entry is
    // refused.
    if (values >> dots) {
      if (dots != ".." || first == last)
        source.fail("a ramp is \"A-B: R G B .. R G B\" over two entries or more");
      to = read_colour(values, source);
    } else if (first != last) {
      source.fail("a range needs both ends: \"A-B: R G B .. R G B\"");
    }
    for (int i = first; i <= last; ++i) {
      // Catches overlapping ranges as well as repeated single entries.
      if (defined[i]) source.fail("entry " + std::to_string(i) + " is given twice");
      defined[i] = true;
      // "0-2: 0 0 0 .. 63 0 0" gives t = 0, 0.5 and 1, so red is 0, 32 (31.5 rounded away from
      // zero) and 63. A single entry takes 0, which avoids dividing by zero.
      double t = first == last ? 0.0 : double(i - first) / (last - first);
      for (int c = 0; c < 3; ++c)
        palette.components[i * 3 + c] = int16_t(std::lround(from[c] + (to[c] - from[c]) * t));
    }
  }
  // Colours are compared after rounding, so a ramp with too small a span fails: "0-2: 0 0 0 .. 1 0
  // 0" gives red 0, 1, 1, and entries 1 and 2 clash.
  std::map<Colour, int> seen;
  for (int i = 0; i < palette_entries; ++i) {
    if (!defined[i])
      throw ToolError(path.string() + ": entry " + std::to_string(i) + " is missing");
    Colour colour{palette.red(i), palette.green(i), palette.blue(i)};
    // emplace keeps the earlier entry when the colour is already there, so at->second is the lower
    // number of the pair.
    auto [at, fresh] = seen.emplace(colour, i);
    if (!fresh)
      throw ToolError(path.string() + ": entries " + std::to_string(at->second) + " and " +
                      std::to_string(i) + " have the same colour");
  }
  return palette;
}
