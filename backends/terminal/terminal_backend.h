#pragma once
// tallyr's backend: the text console written to stdout as terminal bytes, and keys read
// from stdin, between the refreshes of the machine that tallyr's loop steps (its clock is the
// loop's). Started by the game, stdin and stdout are pipes; run by hand, a terminal, read in
// raw mode while the program runs and restored at the end. With no terminal on stdin, a key
// wait takes one byte, and the end of the input counts as a key, so the checker never hangs.
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "seam/backend.h"

class MachinePort;

class TerminalBackend {
 public:
  explicit TerminalBackend(int input_fd = 0, int output_fd = 1);
  ~TerminalBackend();
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // The host's time of day and date when the backend was made: the machine's power-on.
  double start_time_of_day_s() const { return start_tod_s_; }
  Backend::Date start_date() const { return date_; }
  // Between two steps, while the program waits for machine time t_s: shows what it wrote
  // and takes the keys typed meanwhile into the BIOS ring, until the host clock (from the
  // backend's making) reaches t_s; under a runner's virtual time, for one refresh of the
  // runner's, or none while a key waits in the ring.
  void wait_for_refresh(MachinePort& machine, double t_s);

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
  Backend::Date date_;
  std::string pending_;
  bool input_ended_ = false;
  bool input_is_terminal_ = false;
  int key_wait_fd_ = -1;
  std::optional<termios> saved_terminal_;
};
