/*
 * Writes values as little-endian bytes, reads them back with a check before each read, and digests
 * a block of bytes. The writer appends to a vector it only refers to, and the reader moves a
 * cursor over a span it does not own, so those bytes must outlive the reader and the spans it
 * hands out. Reads end in get or bytes, which refuse before the cursor moves. A section is begun,
 * filled, then ended with the mark its beginning returned.
 */
#include "seam/byte_stream.h"

#include <cstring>

// Lowest byte first: put(0x1234, 2) appends 0x34, then 0x12.
void ByteWriter::put(uint64_t value, int byte_count) {
  for (int i = 0; i < byte_count; ++i) out_.push_back(uint8_t(value >> (8 * i)));
}

void ByteWriter::bytes(std::span<const uint8_t> values) {
  out_.insert(out_.end(), values.begin(), values.end());
}

void ByteWriter::words(std::span<const int16_t> values) {
  const size_t at = out_.size();
  out_.resize(at + values.size() * 2);
  uint8_t* p = out_.data() + at;
  for (int16_t v : values) {
    *p++ = uint8_t(uint16_t(v));
    *p++ = uint8_t(uint16_t(v) >> 8);
  }
}

void ByteWriter::text(std::string_view value) {
  u32(uint32_t(value.size()));
  out_.insert(out_.end(), value.begin(), value.end());
}

size_t ByteWriter::begin_section(uint32_t tag) {
  u32(tag);
  const size_t mark = out_.size();
  u32(0);
  return mark;
}

void ByteWriter::end_section(size_t mark) {
  // The mark is where the length field starts, so the field's own 4 bytes come off: mark 4 and
  // size 18 give a length of 10.
  const uint32_t length = uint32_t(out_.size() - mark - 4);
  for (int i = 0; i < 4; ++i) out_[mark + size_t(i)] = uint8_t(length >> (8 * i));
}

void ByteWriter::patch_u16(size_t at, uint16_t value) {
  out_.at(at) = uint8_t(value);
  out_.at(at + 1) = uint8_t(value >> 8);
}

uint64_t ByteReader::get(int byte_count) {
  if (remaining() < size_t(byte_count)) throw BlobRefused("the saved machine ends early");
  uint64_t value = 0;
  for (int i = 0; i < byte_count; ++i) value |= uint64_t(bytes_[at_ + size_t(i)]) << (8 * i);
  at_ += size_t(byte_count);
  return value;
}

bool ByteReader::boolean() {
  const uint8_t value = u8();
  if (value > 1) throw BlobRefused("the saved machine holds a flag that is neither 0 nor 1");
  return value == 1;
}

int32_t ByteReader::i32_within(int32_t low, int32_t high) {
  const int32_t value = i32();
  if (value < low || value > high)
    throw BlobRefused("the saved machine holds " + std::to_string(value) + " where " +
                      std::to_string(low) + " to " + std::to_string(high) + " belong");
  return value;
}

std::span<const uint8_t> ByteReader::bytes(size_t count) {
  if (remaining() < count) throw BlobRefused("the saved machine ends early");
  // A view into the reader's own bytes, not a copy.
  auto out = bytes_.subspan(at_, count);
  at_ += count;
  return out;
}

void ByteReader::words(std::span<int16_t> out) {
  auto in = bytes(out.size() * 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = int16_t(uint16_t(in[2 * i] | (uint16_t(in[2 * i + 1]) << 8)));
}

std::string ByteReader::text(size_t longest) {
  const uint32_t length = u32();
  // Checked before the string is built, so a damaged length cannot ask for a huge one.
  if (length > longest) throw BlobRefused("the saved machine holds a text too long");
  auto in = bytes(length);
  return std::string(in.begin(), in.end());
}

ByteReader ByteReader::section(uint32_t tag) {
  const uint32_t found = u32();
  if (found != tag) {
    std::string name;
    for (int i = 0; i < 4; ++i) name += char(tag >> (8 * i));
    throw BlobRefused("the saved machine's part \"" + name + "\" is missing");
  }
  const uint32_t length = u32();
  // Taking the whole section here moves this reader past it, however much of it the returned
  // reader consumes; only expect_end on that one notices leftovers.
  return ByteReader(bytes(length));
}

void ByteReader::expect_end() const {
  if (remaining() != 0) throw BlobRefused("the saved machine holds more than this build reads");
}

uint64_t blob_digest(std::span<const uint8_t> bytes) {
  // Four lanes over 8-byte words, so a 100 KB blob digests in a few tens of microseconds.
  constexpr uint64_t k1 = 0x9E3779B185EBCA87ull, k2 = 0xC2B2AE3D27D4EB4Full;
  uint64_t lane[4] = {k1, k2, ~k1, ~k2};
  auto mix = [](uint64_t h, uint64_t word) {
    h ^= word * k2;
    h = (h << 31) | (h >> 33);
    return h * k1;
  };
  size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32) {
    for (int l = 0; l < 4; ++l) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i + 8 * size_t(l), 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
      word = __builtin_bswap64(word);  // words little-endian, so the digest is the same anywhere
#endif
      lane[l] = mix(lane[l], word);
    }
  }
  // Starting from the length sets apart inputs that differ only in how many zeros end them.
  uint64_t h = uint64_t(bytes.size()) * k1;
  for (uint64_t l : lane) h = mix(h, l);
  // The tail of up to 31 bytes goes in singly: 70 bytes make two rounds of 32 and 6 single steps.
  for (; i < bytes.size(); ++i) h = mix(h, bytes[i]);
  h ^= h >> 29;
  h *= k2;
  return h ^ (h >> 32);
}
