// The recording's coder on zlib's library, at its best compression.
#include <zlib.h>

#include "recording/recording_coder.h"

namespace {

std::string zlib_deflate(std::string_view bytes) {
  // The worst-case size, so compress2 has room for bytes that do not shrink. The variable goes in
  // as the room and comes out as the length used, hence the resize.
  uLongf deflated_bytes = compressBound(uLong(bytes.size()));
  std::string deflated(deflated_bytes, '\0');
  if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &deflated_bytes,
                reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return {};
  deflated.resize(deflated_bytes);
  return deflated;
}

std::optional<std::string> zlib_inflate(std::string_view deflated, size_t size) {
  std::string bytes(size, '\0');
  uLongf inflated_bytes = uLongf(size);
  // The size must match exactly: a longer stream fails for want of room, a shorter one is caught
  // by comparing the length.
  if (uncompress(reinterpret_cast<Bytef*>(bytes.data()), &inflated_bytes,
                 reinterpret_cast<const Bytef*>(deflated.data()), uLong(deflated.size())) != Z_OK ||
      inflated_bytes != size)
    return std::nullopt;
  return bytes;
}

uint32_t zlib_crc32(std::string_view bytes) {
  const uLong crc = crc32(0L, Z_NULL, 0);
  // crc32_z takes its length as a size_t, so the size is not narrowed.
  return uint32_t(crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

constexpr RecordingCoder coder{"zlib", zlib_deflate, zlib_inflate, zlib_crc32};

}  // namespace

const RecordingCoder& zlib_coder() { return coder; }
