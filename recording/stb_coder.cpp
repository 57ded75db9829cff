// The recording's coder on the public-domain stb headers: the PNG writer's zlib compressor and
// CRC-32, the image reader's zlib decoder, with every image format of theirs left out.
#include <climits>
#include <cstdlib>

#include "recording/recording_coder.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_ZLIB
#define STBI_SUPPORT_ZLIB
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace {

// Its longest hash chains: the most it compresses.
constexpr int stb_best_quality = 64;

std::string stb_deflate(std::string_view bytes) {
  if (bytes.size() > size_t(INT_MAX)) return {};
  int deflated_bytes = 0;
  // It only reads the bytes it is given.
  unsigned char* deflated =
      stbi_zlib_compress(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                         int(bytes.size()), &deflated_bytes, stb_best_quality);
  if (!deflated) return {};
  std::string out(reinterpret_cast<const char*>(deflated), size_t(deflated_bytes));
  std::free(deflated);
  return out;
}

std::optional<std::string> stb_inflate(std::string_view deflated, size_t size) {
  if (deflated.size() > size_t(INT_MAX) || size > size_t(INT_MAX)) return std::nullopt;
  std::string bytes(size, '\0');
  // Into exactly the room given: a stream that would come to more is refused.
  const int inflated =
      stbi_zlib_decode_buffer(bytes.data(), int(size), deflated.data(), int(deflated.size()));
  if (inflated < 0 || size_t(inflated) != size) return std::nullopt;
  return bytes;
}

uint32_t stb_crc32(std::string_view bytes) {
  if (bytes.size() > size_t(INT_MAX)) return 0;
  return stbiw__crc32(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                      int(bytes.size()));
}

constexpr RecordingCoder coder{"stb", stb_deflate, stb_inflate, stb_crc32};

}  // namespace

const RecordingCoder& stb_coder() { return coder; }
