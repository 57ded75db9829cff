// The farewell text after Esc, left on the text screen above the prompt.
#include "shell/farewell.h"

#include <array>
#include <string_view>

#include "pc/pc.h"

namespace {

struct FarewellLine {
  int colour;  // set before the line; -1 keeps the colour in force
  std::string_view text;
};

// A colour stays in force until another is set: 5 covers only "Send donations to:", since the
// empty line after it sets 7. The size must match the rows; a missing one would be zeroed and set
// colour 0 before an empty line.
constexpr std::array<FarewellLine, 17> farewell_lines = {{
    {-1, "Thanks for playing Zorbalon!"},
    {-1, ""},
    {-1, "Zorbalon is free. If you enjoyed it, pass it on to a friend, tell us"},
    {-1, "about a bug, or send in a fix or an image set of your own: that is"},
    {-1, "the kind of donation that keeps the invaders marching."},
    {-1, ""},
    {5, "Send donations to:"},
    {7, ""},
    {-1, "The Zorbalon project"},
    {-1, "at its source repository, where the game lives"},
    {-1, "(its README says where to find it)"},
    {-1, ""},
    {-1, "Be sure to include your e-mail address."},
    {2, " "},
    {-1, "Questions or comments :"},
    {7, "Open an issue in the Zorbalon repository,"},
    {-1, "or see its README for how to reach the people who make it."},
}};

}  // namespace

// The stage moves on before the key wait can return, so the text is printed once and later calls
// resume at the key. Once left, a further call finishes at once.
Step step(Pc& pc, Farewell& farewell) {
  switch (farewell.at) {
    case Farewell::At::text:
      pc.set_text_mode();
      for (const FarewellLine& line : farewell_lines) {
        if (line.colour >= 0) pc.set_text_colour(line.colour);
        pc.print_text(line.text, true);
      }
      farewell.at = Farewell::At::key_wait;
      [[fallthrough]];
    case Farewell::At::key_wait:
      if (const Step s = step(pc, farewell.key); !s.done()) return s;
      farewell.at = Farewell::At::left;
      [[fallthrough]];
    case Farewell::At::left:
      return Step::finished();
  }
  // Reached only if the stage is none of the three.
  return Step::finished();
}
