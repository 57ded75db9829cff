/*
 * Puts data bytes behind a seven-byte header and takes them out again, checking the length both
 * ways, and turns 16-bit words into bytes, low byte first. Bytes from words_to_bytes can go
 * straight into encode_memory_image, and decoded data straight into bytes_to_words.
 */
#include "assets/memory_image.h"

#include <algorithm>
#include <stdexcept>

std::vector<uint8_t> encode_memory_image(std::span<const uint8_t> data) {
  // The header has two bytes for the length, so a larger size would lose its upper bits.
  if (data.size() > 0xFFFF) throw std::length_error("a memory image holds at most 65,535 bytes");
  // Saved from 0:0; only the signature and the length mean anything to the game.
  std::vector<uint8_t> file(memory_image_header_bytes + data.size(), 0);
  file[0] = memory_image_signature;
  file[5] = uint8_t(data.size() & 0xFF);
  file[6] = uint8_t(data.size() >> 8);
  std::copy(data.begin(), data.end(), file.begin() + memory_image_header_bytes);
  return file;
}

DecodedImage decode_memory_image(std::span<const uint8_t> file) {
  DecodedImage decoded;
  if (file.size() < memory_image_header_bytes) {
    decoded.error = "shorter than the 7-byte header";
    return decoded;
  }
  size_t length = size_t(file[5] | (file[6] << 8));
  if (file.size() < memory_image_header_bytes + length) {
    decoded.error =
        "ends before the " + std::to_string(length) + " data bytes its header announces";
    return decoded;
  }
  // Bytes after the announced length are left out, not refused.
  auto data = file.subspan(memory_image_header_bytes, length);
  decoded.data.assign(data.begin(), data.end());
  return decoded;
}

std::vector<uint8_t> words_to_bytes(std::span<const int16_t> words) {
  std::vector<uint8_t> bytes;
  bytes.reserve(words.size() * 2);
  for (int16_t word : words) {
    bytes.push_back(uint8_t(uint16_t(word) & 0xFF));
    bytes.push_back(uint8_t(uint16_t(word) >> 8));
  }
  return bytes;
}

std::vector<int16_t> bytes_to_words(std::span<const uint8_t> bytes) {
  // Rounds up, so an odd last byte gets a word with a zero high half: 01 02 03 becomes 0x0201,
  // 0x0003.
  std::vector<int16_t> words((bytes.size() + 1) / 2, 0);
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto word = uint16_t(words[i / 2]);
    word |= uint16_t(i % 2 == 0 ? bytes[i] : bytes[i] << 8);
    words[i / 2] = int16_t(word);
  }
  return words;
}
