/*
 * Reads a list of refresh numbers and blocks the calling thread when one is reached. due moves
 * next_ past the entries reached, then hold writes the number and polls until the file is gone.
 */
#include "backends/sdl/refresh_hold.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

std::unique_ptr<RefreshHold> RefreshHold::from_environment() {
  const char* file = std::getenv("ZORB_HOLD_FILE");
  const char* list = std::getenv("ZORB_HOLD_AT");
  if (!file || !*file || !list || !*list) return nullptr;
  std::vector<uint64_t> at;
  std::stringstream words(list);
  for (std::string word; std::getline(words, word, ',');) {
    char* end = nullptr;
    const unsigned long long refresh = std::strtoull(word.c_str(), &end, 10);
    // One bad entry, such as 12x or the empty word in 5,,9, rejects the whole list.
    if (word.empty() || *end != '\0') return nullptr;
    at.push_back(refresh);
  }
  std::sort(at.begin(), at.end());
  return std::unique_ptr<RefreshHold>(new RefreshHold(file, std::move(at)));
}

// Entries reached together give one hold: with 10 and 12 pending, refresh 13 passes both and
// returns true once.
bool RefreshHold::due(uint64_t refresh) {
  if (next_ >= at_.size() || refresh < at_[next_]) return false;
  while (next_ < at_.size() && at_[next_] <= refresh) ++next_;
  return true;
}

void RefreshHold::hold(uint64_t refresh) const {
  // Written beside the file and renamed into place, so the test never reads half of it.
  const std::string scratch = file_ + ".new";
  if (std::FILE* out = std::fopen(scratch.c_str(), "w")) {
    std::fprintf(out, "%llu\n", static_cast<unsigned long long>(refresh));
    std::fclose(out);
    std::rename(scratch.c_str(), file_.c_str());
  }
  while (::access(file_.c_str(), F_OK) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}
