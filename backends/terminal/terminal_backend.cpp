#include "backends/terminal/terminal_backend.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <thread>

#include "host/key_wait_handshake.h"
#include "devices/keyboard.h"
#include "pc/machine_port.h"

namespace {

// The BIOS entry a byte of input stands for.
std::pair<uint8_t, uint8_t> key_entry_of(uint8_t byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return {13, scan::enter};
    case 27:
      return {27, scan::esc};
    case 8:
    case 127:
      return {8, scan::backspace};
    case '\t':
      return {9, scan::tab};
    default:
      break;
  }
  if (byte >= 32 && byte < 127) {
    if (auto key = us_key_for(char(byte))) return {byte, key->first};
  }
  return {byte, 0};
}

// One byte to the runner. Sent, not written: a runner that has closed its end (it gave up
// on the handshake) is an answer, not a SIGPIPE that ends the checker.
bool say(int fd, char byte) { return send(fd, &byte, 1, MSG_NOSIGNAL) == 1; }

}  // namespace

TerminalBackend::TerminalBackend(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd), origin_(std::chrono::steady_clock::now()) {
  input_is_terminal_ = isatty(input_fd_) == 1;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  start_tod_s_ = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  date_ = Backend::Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TerminalBackend::~TerminalBackend() {
  // A terminal gets its own colours back for the prompt that follows.
  if (isatty(output_fd_) == 1) pending_ += "\x1b[0m";
  flush();
  if (saved_terminal_) tcsetattr(input_fd_, TCSAFLUSH, &*saved_terminal_);
}

void TerminalBackend::write(std::string_view bytes) {
  for (char c : bytes) pending_ += c == '\0' ? ' ' : c;
  if (pending_.size() >= 4096) flush();
}

void TerminalBackend::flush() {
  size_t done = 0;
  while (done < pending_.size()) {
    ssize_t n = ::write(output_fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nobody reads any more: the text is dropped
    done += size_t(n);
  }
  pending_.clear();
}

void TerminalBackend::enter_raw_mode() {
  if (!input_is_terminal_ || saved_terminal_) return;
  termios settings{};
  if (tcgetattr(input_fd_, &settings) != 0) return;
  saved_terminal_ = settings;
  // No line editing, no echo; Ctrl+C is a key like any other, so the terminal is always
  // put back when the checker ends.
  settings.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
  settings.c_iflag &= ~tcflag_t(IXON | ICRNL);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  tcsetattr(input_fd_, TCSAFLUSH, &settings);
}

void TerminalBackend::read_key_bytes(MachinePort& machine,
                                     std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  auto remaining = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
  pollfd watch{input_fd_, POLLIN, 0};
  int ready = poll(&watch, 1, int(remaining > 0 ? remaining : 0));
  if (ready <= 0) return;

  uint8_t byte = 0;
  ssize_t n = read(input_fd_, &byte, 1);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    input_ended_ = true;
    return;
  }
  if (byte == 0) {
    // A two-byte key: a zero byte and the scan code.
    uint8_t scan_code = 0;
    if (read(input_fd_, &scan_code, 1) <= 0) input_ended_ = true;
    machine.type_entry(0, scan_code);
    return;
  }
  auto [character, scan_code] = key_entry_of(byte);
  machine.type_entry(character, scan_code);
}

void TerminalBackend::use_key_wait_channel(int fd) {
  if (say(fd, hello_byte)) key_wait_fd_ = fd;
}

void TerminalBackend::wait_one_refresh(MachinePort& machine) {
  // A key in hand is no wait; the end of the input is a key, as below.
  if (machine.key_waiting()) return;
  if (input_ended_) {
    machine.type_entry(13, scan::enter);
    return;
  }
  if (!say(key_wait_fd_, waiting_byte)) {
    key_wait_fd_ = -1;  // the runner is gone: back to the host clock
    return;
  }
  std::array<pollfd, 2> watch{pollfd{input_fd_, POLLIN, 0}, pollfd{key_wait_fd_, POLLIN, 0}};
  while (poll(watch.data(), watch.size(), -1) < 0 && errno == EINTR) {
  }
  if (watch[0].revents != 0) {
    read_key_bytes(machine, std::chrono::steady_clock::now());
    return;
  }
  char answer = 0;
  if (::read(key_wait_fd_, &answer, 1) != 1) key_wait_fd_ = -1;
}

void TerminalBackend::wait_for_refresh(MachinePort& machine, double t_s) {
  using namespace std::chrono;
  flush();
  enter_raw_mode();
  if (key_wait_fd_ >= 0) {
    wait_one_refresh(machine);
    return;
  }
  auto deadline = origin_ + duration_cast<steady_clock::duration>(duration<double>(t_s));
  while (steady_clock::now() < deadline) {
    bool ring_empty = !machine.key_waiting();
    if (ring_empty && input_ended_) {
      // The end of the input is a key, every time one is waited for.
      machine.type_entry(13, scan::enter);
      ring_empty = false;
    }
    if (ring_empty) {
      // Only take input while nothing waits in the ring: what the checker does not read
      // stays in the pipe for whoever started it.
      read_key_bytes(machine, deadline);
    } else {
      std::this_thread::sleep_until(deadline);
    }
  }
}
