#pragma once
// Small value types shared by every primitive.
#include <cstdint>

enum class PutMode : int16_t { copy = 3, exclusive_or = 4 };
enum class LineKind : int16_t { line = 0, box = 1, filled_box = 2 };

enum class VideoMode { text, graphics };

// The two programs' names as the error report prints them.
enum class ModuleName { zorbalon, tallyr };

constexpr int screen_width = 320;
constexpr int screen_height = 200;
constexpr int text_columns = 80;
constexpr int text_rows = 25;
