#pragma once
// The memory-image container of the support files, for the tools that write and read
// them: 0xFD, segment, offset, length (little-endian words), then the data bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr uint8_t memory_image_signature = 0xFD;
constexpr size_t memory_image_header_bytes = 7;

// A complete file holding data (at most 65,535 bytes), saved from segment:offset 0:0.
std::vector<uint8_t> encode_memory_image(std::span<const uint8_t> data);

// The data of a file, or an explanation of why it is not a whole memory image.
struct DecodedImage {
  std::vector<uint8_t> data;
  std::string error;  // empty when the file is good
};
DecodedImage decode_memory_image(std::span<const uint8_t> file);

// 16-bit words as the little-endian bytes the game's arrays hold, and back.
std::vector<uint8_t> words_to_bytes(std::span<const int16_t> words);
std::vector<int16_t> bytes_to_words(std::span<const uint8_t> bytes);
