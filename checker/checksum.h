#pragma once
// The checker's 32-bit checksum: files read in 1,024-byte blocks into one shared buffer,
// each block summed as signed 16-bit words up to a rounded last index.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Adds the words of a block of r bytes (0-1,024) held in block to sum, with the rounding
// of the last word index (r / 2 - 1, halves to even), and returns the new sum.
int32_t add_block(std::span<const uint8_t, 1024> block, int r, int32_t sum);

// Sums host files in order, sharing one block buffer across them as the checker does.
// Throws std::runtime_error naming a file that cannot be read.
std::vector<int32_t> checksum_files(const std::vector<std::string>& paths);
