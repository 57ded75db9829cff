#pragma once
// The game folder's files the machine reads (the image sets, the palette, the font): a
// recording holds their sums, so that one made on other files is refused rather than replayed
// into another game. The programs are left out: each edition has its own, and the checker's
// verdict is part of the recording.
#include <filesystem>
#include <string>
#include <vector>

#include "recording/recording.h"

// Every plain *.IMG, *.PAL and *.FNT of `folder` (any case), by upper-case name, in order.
std::vector<FileSum> game_file_sums(const std::filesystem::path& folder);

// Empty when the two agree; else what differs, for a person ("VINTO.IMG is not the one
// recorded with").
std::string game_files_difference(const std::vector<FileSum>& recorded,
                                  const std::vector<FileSum>& here);
