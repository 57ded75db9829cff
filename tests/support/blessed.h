#pragma once
// Expected outputs of whole runs kept as text files under tests/fixtures: digests of what
// each refresh showed and played, the watchers' calls, the tables left on disk. They were
// blessed from the game as it ran when every routine still had a blocking form beside its
// stepped one, so a test compares the stepped machine with that run. ZORB_BLESS=1 writes
// them afresh from this build instead: only after a change meant to change the run.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// 64-bit FNV-1a, chained through `digest`.
uint64_t fnv1a(std::span<const uint8_t> bytes, uint64_t digest = 0xcbf29ce484222325ull);
uint64_t fnv1a(std::string_view text, uint64_t digest = 0xcbf29ce484222325ull);
std::string hex_digest(uint64_t digest);

// The fixture's file, from ZORB_SOURCE_DIR.
std::filesystem::path fixture_path(std::string_view name);
bool blessing();
// The fixture's lines: what the test compares with, or, when blessing, `lines` written as
// the fixture and returned.
std::vector<std::string> blessed_lines(std::string_view name,
                                       const std::vector<std::string>& lines);

// Where two sets of lines first differ, for a failure that says where ("" when the same).
std::string first_difference(const std::vector<std::string>& expected,
                             const std::vector<std::string>& actual);
