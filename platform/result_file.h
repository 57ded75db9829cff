#pragma once
// The one file that crosses between the two programs: the checker leaves its result in it,
// the game reads and deletes it. Both link the platform, so the name lives here.
inline constexpr const char* RESULT_FILE_NAME = "59.301";
