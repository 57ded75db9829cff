#pragma once
// Bytes that are mostly zeros (a machine's graphics memory never shown) written as runs: a
// count of zeros, a count of other bytes, those bytes, again until all are written.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "seam/byte_stream.h"

void write_zero_runs(ByteWriter& out, std::span<const uint8_t> bytes);
// Refuses (BlobRefused) runs that do not add up to the length they declare, or a length
// over `largest`.
std::vector<uint8_t> read_zero_runs(ByteReader& in, size_t largest);
