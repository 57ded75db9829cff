/*
 * Gathers refresh times in memory and writes them out only on destruction, so showing a frame
 * waits for no file.
 */
#include "backends/picture/refresh_log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Ten minutes of refreshes; a longer run keeps the first ten.
constexpr size_t capacity = 70 * 600;

double unix_now_s() {
  std::timespec now;
  std::timespec_get(&now, TIME_UTC);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Graphics mode counts as a picture even when every pixel is black.
bool blank(const Display& display) {
  if (display.mode() != VideoMode::text) return false;
  for (const TextCell& cell : display.cells()) {
    if (cell.character != ' ' && cell.character != 0) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<RefreshLog> RefreshLog::from_environment(double now_s) {
  const char* path = std::getenv("ZORB_REFRESH_LOG");
  if (!path || !*path) return nullptr;
  return std::unique_ptr<RefreshLog>(new RefreshLog(path, now_s));
}

// The path is kept as a pointer into the environment, not copied, so that variable must stay
// unchanged until the destructor opens the file.
RefreshLog::RefreshLog(const char* path, double now_s)
    : path_(path), origin_unix_s_(unix_now_s() - now_s) {
  entries_.reserve(capacity);
}

void RefreshLog::shown(const Display& display, uint64_t refresh, double host_s) {
  // A negative time means no picture yet. This test stands apart from the capacity check, so a
  // late first picture is still recorded when the entries are full.
  if (first_picture_s_ < 0 && !blank(display)) first_picture_s_ = host_s;
  if (entries_.size() < capacity) entries_.push_back({refresh, host_s});
}

RefreshLog::~RefreshLog() {
  std::FILE* file = std::fopen(path_, "w");
  if (!file) return;
  std::fprintf(file, "origin_unix_s %.6f\nfirst_picture_s %.6f\n", origin_unix_s_,
               first_picture_s_);
  for (const Entry& e : entries_)
    std::fprintf(file, "refresh %llu %.7f\n", (unsigned long long)e.refresh, e.host_s);
  std::fclose(file);
}
