#pragma once
// For tests that compare the window with a headless run: with ZORB_HOLD_AT=N,N,... and
// ZORB_HOLD_FILE=FILE, the window stops the machine's clock at the first refresh it shows
// at or after each N, with that refresh's picture on the screen, writes the refresh's
// number to FILE and holds until FILE is removed. The machine sees nothing of it: no key is
// let go, and its clock goes on where it stood.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RefreshHold {
 public:
  // nullptr unless both variables are set and the refreshes read.
  static std::unique_ptr<RefreshHold> from_environment();
  // Whether showing `refresh` must hold (each N once).
  bool due(uint64_t refresh);
  // Says which refresh is shown, and returns once the test has taken its picture.
  void hold(uint64_t refresh) const;

 private:
  RefreshHold(std::string file, std::vector<uint64_t> at)
      : file_(std::move(file)), at_(std::move(at)) {}
  std::string file_;
  std::vector<uint64_t> at_;  // ascending; from next_ on still to come
  size_t next_ = 0;
};
