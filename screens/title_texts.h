#pragma once
// The title screen's fixed texts and where they stand.
#include <array>
#include <string_view>

struct TitleLine {
  int x, y, colour;
  std::string_view text;
};

inline constexpr std::string_view title_name = "Zorbalon";
inline constexpr std::string_view title_version = " Ver 1.0";

// Each credit and the notice is centred on x = 162 at its own y.
inline constexpr std::array<TitleLine, 4> title_credits{{
    {78, 120, 155, "Vinto art by the Zorbalon crew"},
    {69, 130, 187, "Zorbalon art by the Zorbalon crew"},
    {79, 140, 187, "Program code by Zorbalon crew"},
    {59, 160, 170, "Free game - please copy and share it"},
}};

inline constexpr std::array<TitleLine, 2> title_instructions{{
    {65, 50, 154, "Use right Ctrl and Alt keys to move"},
    {100, 60, 154, "Use Space bar to fire"},
}};
