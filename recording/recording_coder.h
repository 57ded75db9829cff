#pragma once
// How a recording's body is deflated and inflated, and how its bytes are summed: zlib's
// library where the build has it (the desktop, zorbsim), the public-domain stb coder where it
// has not (the page). Both write the zlib format and the same CRC-32, so a recording made by
// either reads with the other.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct RecordingCoder {
  const char* name;
  std::string (*deflate)(std::string_view bytes);
  // The bytes `deflated` inflates to, which must be exactly `size` of them; nothing when they
  // are damaged or come to another size.
  std::optional<std::string> (*inflate)(std::string_view deflated, size_t size);
  // CRC-32 (the one zlib and PNG files use) of `bytes`, whole: stb's sums no running total.
  uint32_t (*crc32)(std::string_view bytes);
};

// The build's coder: what write_recording, read_recording and game_file_sums use.
const RecordingCoder& build_coder();
const RecordingCoder& stb_coder();
#ifdef ZORB_RECORDING_WITH_ZLIB
const RecordingCoder& zlib_coder();
#endif
