#pragma once
// For measuring what a player sees: with ZORB_REFRESH_LOG=FILE, the host time of every
// refresh shown in the window and when the first picture (anything but a blank text
// screen) was in it, written to FILE as the program ends. bench/window_play.py reads it.
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/display.h"

class RefreshLog {
 public:
  // nullptr unless ZORB_REFRESH_LOG names a file. now_s: the backend's clock at this moment.
  static std::unique_ptr<RefreshLog> from_environment(double now_s);
  ~RefreshLog();  // writes the file
  RefreshLog(const RefreshLog&) = delete;
  RefreshLog& operator=(const RefreshLog&) = delete;

  // Called once the refresh is shown; allocates nothing.
  void shown(const Display& display, uint64_t refresh, double host_s);

 private:
  RefreshLog(const char* path, double now_s);
  struct Entry {
    uint64_t refresh;
    double host_s;
  };
  const char* path_;
  double origin_unix_s_;  // wall-clock time of the backend's zero
  double first_picture_s_ = -1;
  std::vector<Entry> entries_;
};
