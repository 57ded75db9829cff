/*
 * Digests what a run produced and compares its lines of text with a fixture file, or overwrites
 * that file. The digest functions fold bytes into a 64-bit value that can be passed back in to
 * carry on. blessed_lines reads the environment at each call to choose between reading and
 * writing, and first_difference turns two sets of lines into one message.
 */
#include "tests/support/blessed.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

uint64_t fnv1a(std::span<const uint8_t> bytes, uint64_t digest) {
  // Unsigned multiplication wraps modulo 2^64, as the hash needs; empty input returns the digest
  // it was given.
  for (const uint8_t b : bytes) digest = (digest ^ b) * 0x100000001b3ull;
  return digest;
}

uint64_t fnv1a(std::string_view text, uint64_t digest) {
  return fnv1a({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, digest);
}

std::string hex_digest(uint64_t digest) {
  // Sixteen digits and the closing null: 0x1f becomes fourteen zeros and "1f".
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

std::filesystem::path fixture_path(std::string_view name) {
  const char* source = std::getenv("ZORB_SOURCE_DIR");
  if (!source) throw std::runtime_error("ZORB_SOURCE_DIR is not set");
  return std::filesystem::path(source) / "tests" / "fixtures" / name;
}

bool blessing() {
  const char* bless = std::getenv("ZORB_BLESS");
  return bless && std::string_view(bless) == "1";
}

std::vector<std::string> blessed_lines(std::string_view name,
                                       const std::vector<std::string>& lines) {
  const std::filesystem::path path = fixture_path(name);
  if (blessing()) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return lines;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + path.string());
  std::vector<std::string> read;
  // A last line without a newline is still read.
  for (std::string line; std::getline(in, line);) read.push_back(line);
  return read;
}

std::string first_difference(const std::vector<std::string>& expected,
                             const std::vector<std::string>& actual) {
  // Only the shared length is compared here; a missing tail is reported by the counts below.
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    if (expected[i] != actual[i])
      return "line " + std::to_string(i + 1) + ": expected \"" + expected[i] + "\", got \"" +
             actual[i] + "\"";
  if (expected.size() != actual.size())
    return std::to_string(expected.size()) + " lines expected, " + std::to_string(actual.size()) +
           " got";
  return "";
}
