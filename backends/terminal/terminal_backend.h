#pragma once
// tallyr's backend: the real clock, the text console written to stdout as terminal bytes,
// and keys read from stdin. Started by the game, stdin and stdout are pipes; run by hand,
// a terminal, read in raw mode while the program runs and restored at the end. With no
// terminal on stdin, a key wait takes one byte, and the end of the input counts as a key,
// so the checker never hangs.
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "seam/backend.h"

class TerminalBackend : public Backend {
 public:
  explicit TerminalBackend(int input_fd = 0, int output_fd = 1);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  double now_s() override;
  void wait_until(MachinePort& machine, double t_s) override;
  double start_time_of_day_s() override { return start_tod_s_; }
  Date start_date() override { return date_; }

  // Under a runner's virtual time (see key_wait_handshake.h): says hello on `fd` and
  // announces every key wait there instead of sleeping on the host clock.
  void use_key_wait_channel(int fd);

  // Terminal bytes from the text console; a zero byte goes out as a blank.
  void write(std::string_view bytes);
  void flush();

 private:
  void enter_raw_mode();
  // Takes one key's bytes from the input if any arrive before host time deadline.
  void read_key_bytes(MachinePort& machine, std::chrono::steady_clock::time_point deadline);
  // A wait under the runner's virtual time: one refresh, or one key, whichever it sends.
  void wait_one_refresh(MachinePort& machine);

  int input_fd_, output_fd_;
  std::chrono::steady_clock::time_point origin_;
  double start_tod_s_ = 0;
  Date date_;
  std::string pending_;
  bool input_ended_ = false;
  bool input_is_terminal_ = false;
  int key_wait_fd_ = -1;
  std::optional<termios> saved_terminal_;
};
