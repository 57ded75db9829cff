// run_command: a program of the current directory started directly (never through a shell
// string), with the text screen and the keyboard handed to it until it ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ansi_console.h"
#include "platform/key_wait_handshake.h"
#include "platform/pc.h"

namespace {

constexpr size_t max_command_line = 124;

struct CommandWords {
  std::string program;
  std::vector<std::string> arguments;
};

CommandWords split_command(std::string_view line) {
  CommandWords words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) {
      std::string word(line.substr(start, i - start));
      if (words.program.empty()) {
        words.program = std::move(word);
      } else {
        words.arguments.push_back(std::move(word));
      }
    }
  }
  return words;
}

// The program file a command names: as given, or with ".EXE" when it has no extension.
std::filesystem::path program_path(DosDisk& disk, const std::string& program) {
  std::optional<std::filesystem::path> path = disk.find(program);
  if (!path && program.find('.') == std::string::npos) path = disk.find(program + ".EXE");
  std::error_code ignored;
  if (!path || !std::filesystem::is_regular_file(*path, ignored) || access(path->c_str(), X_OK) != 0) {
    raise_error(illegal_function_call);
  }
  return *path;
}

[[noreturn]] void raise_start_error(int error_number) {
  if (error_number == ENOMEM || error_number == EAGAIN || error_number == E2BIG) {
    raise_error("Out of memory");
  }
  raise_error(illegal_function_call);
}

double host_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The child and its two channels; whatever unwinds out of the wait (a closed window, the
// end of a headless run) takes the child down with it.
class ChildProcess {
 public:
  ~ChildProcess() {
    if (output_fd >= 0) close(output_fd);
    if (input_fd >= 0) close(input_fd);
    if (input_read_fd >= 0) close(input_read_fd);
    if (exit_fd >= 0) close(exit_fd);
    if (key_wait_fd >= 0) close(key_wait_fd);
    if (pid > 0 && !reaped) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  bool has_exited() {
    if (reaped) return true;
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) reaped = true;
    return reaped;
  }

  pid_t pid = -1;
  bool reaped = false;
  int output_fd = -1;  // the child's stdout, read here
  int input_fd = -1;   // the child's stdin, written here
  int input_read_fd = -1;  // kept open here too: see KeyForwarder
  int exit_fd = -1;        // a pidfd of the child where the kernel has them
  int key_wait_fd = -1;    // the handshake socket, when the child is offered one
};

class FdPair {
 public:
  ~FdPair() {
    for (int& fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  int release(int i) {
    int fd = fds[i];
    fds[i] = -1;
    return fd;
  }
  void close_one(int i) {
    if (fds[i] >= 0) close(fds[i]);
    fds[i] = -1;
  }
  std::array<int, 2> fds{-1, -1};
};

// The environment a child is started with: this one, plus the handshake's descriptor.
std::vector<std::string> child_environment(bool offer_key_waits) {
  std::vector<std::string> strings;
  const std::string prefix = std::string(key_wait_fd_variable) + "=";
  for (char** e = environ; *e; ++e) {
    if (std::string_view(*e).substr(0, prefix.size()) != prefix) strings.emplace_back(*e);
  }
  if (offer_key_waits) strings.push_back(prefix + std::to_string(child_key_wait_fd));
  return strings;
}

void start_child(Pc& pc, const std::filesystem::path& path, const CommandWords& words, ChildProcess& child,
                 bool offer_key_waits) {
  std::vector<std::string> argument_strings;
  argument_strings.push_back(path.string());
  for (const auto& a : words.arguments) argument_strings.push_back(a);
  std::vector<char*> argv;
  for (auto& a : argument_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment_strings = child_environment(offer_key_waits);
  std::vector<char*> envp;
  for (auto& e : environment_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string directory = pc.disk().current_directory().string();

  FdPair output, input, report;
  if (pipe2(output.fds.data(), O_CLOEXEC) != 0) raise_start_error(errno);
  if (pipe2(input.fds.data(), O_CLOEXEC) != 0) raise_start_error(errno);
  if (pipe2(report.fds.data(), O_CLOEXEC) != 0) raise_start_error(errno);
  FdPair key_waits;  // [0] stays here, [1] becomes the child's child_key_wait_fd
  if (offer_key_waits && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, key_waits.fds.data()) != 0)
    raise_start_error(errno);

  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) raise_start_error(errno);
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    if (dup2(input.fds[0], 0) < 0 || dup2(output.fds[1], 1) < 0 || chdir(directory.c_str()) != 0) {
      int e = errno;
      (void)!write(report.fds[1], &e, sizeof e);
      _exit(127);
    }
    if (offer_key_waits) {
      // dup2 onto itself would keep close-on-exec, so that case clears the flag instead.
      const int fd = key_waits.fds[1];
      const bool ok = fd == child_key_wait_fd ? fcntl(fd, F_SETFD, 0) == 0 : dup2(fd, child_key_wait_fd) >= 0;
      if (!ok) {
        int e = errno;
        (void)!write(report.fds[1], &e, sizeof e);
        _exit(127);
      }
    }
    execve(argv[0], argv.data(), envp.data());
    int e = errno;
    (void)!write(report.fds[1], &e, sizeof e);
    _exit(127);
  }
  child.pid = pid;
  // Readable once the child has ended, so its end is noticed at once, not a refresh later.
  child.exit_fd = int(syscall(SYS_pidfd_open, pid, 0));
  output.close_one(1);
  report.close_one(1);

  // The report pipe closes on a successful exec, or carries the errno of a failed one.
  int exec_error = 0;
  ssize_t n;
  do {
    n = read(report.fds[0], &exec_error, sizeof exec_error);
  } while (n < 0 && errno == EINTR);
  if (n == ssize_t(sizeof exec_error)) {
    waitpid(pid, nullptr, 0);
    child.reaped = true;
    raise_start_error(exec_error);
  }

  child.output_fd = output.release(0);
  child.input_fd = input.release(1);
  child.input_read_fd = input.release(0);
  if (offer_key_waits) {
    key_waits.close_one(1);
    child.key_wait_fd = key_waits.release(0);
    fcntl(child.key_wait_fd, F_SETFL, fcntl(child.key_wait_fd, F_GETFL) | O_NONBLOCK);
  }
  fcntl(child.output_fd, F_SETFL, fcntl(child.output_fd, F_GETFL) | O_NONBLOCK);
  fcntl(child.input_fd, F_SETFL, fcntl(child.input_fd, F_GETFL) | O_NONBLOCK);
}

// Keys go to the child one at a time, and leave the keyboard ring only once the child has
// read them: a key it never reads stays for the game, as the shared BIOS buffer kept it.
// The game holds the pipe's read end too, so the unread bytes stay countable after the
// child has gone, and writing never meets a closed pipe.
class KeyForwarder {
 public:
  explicit KeyForwarder(int fd) : fd_(fd) {}

  // With send_more false, only settles whether the key on its way was read.
  void pass_keys(Memory& memory, bool send_more = true) {
    while (true) {
      if (in_flight_) {
        int unread = 0;
        if (ioctl(fd_, FIONREAD, &unread) != 0 || unread > 0) return;
        Keyboard::take_entry(memory);
        in_flight_ = false;
      }
      if (!send_more) return;
      uint16_t head = memory.bios_word(bios_key_head);
      if (head == memory.bios_word(bios_key_tail)) return;
      uint8_t character = memory.bios(head);
      uint8_t scan_code = memory.bios(uint16_t(head + 1));
      // A two-byte key travels as a zero byte and its scan code, as DOS reads it.
      std::array<uint8_t, 2> bytes{character, scan_code};
      bool extended = (character == 0 || character == 0xE0) && scan_code != 0;
      if (extended) bytes[0] = 0;
      size_t length = extended ? 2 : 1;
      if (write(fd_, bytes.data(), length) != ssize_t(length)) return;
      in_flight_ = true;
      if (one_key_) return;
    }
  }
  // One key at most, for a child that asked for one (see run_on_key_waits).
  bool pass_one_key(Memory& memory) {
    one_key_ = true;
    pass_keys(memory);
    one_key_ = false;
    return in_flight_;
  }

 private:
  int fd_;
  bool in_flight_ = false;
  bool one_key_ = false;
};

// Reads what the child has written so far onto the text screen; false at the end of its output.
bool show_output(Pc& pc, int fd, AnsiConsole& console) {
  std::array<char, 4096> buffer;
  while (true) {
    ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n > 0) {
      std::string_view bytes(buffer.data(), size_t(n));
      console.feed(pc.display(), bytes);
      if (pc.terminal_mirror) pc.terminal_mirror(bytes);
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

// A child that said hello gets virtual time only at its key waits: each is answered by a
// key already in the ring, or by one refresh passing (which may bring one). Until the hello,
// no time passes; a child that has not said it within this much host time is not one of
// ours and gets the host-paced clock instead.
constexpr double hello_wait_s = 10.0;

enum class KeyWaitRun { child_ended, no_hello };

KeyWaitRun run_on_key_waits(Pc& pc, ChildProcess& child, AnsiConsole& console, KeyForwarder& keys,
                            bool& output_open) {
  const double started_host_s = host_seconds();
  bool hello = false;
  while (true) {
    std::array<pollfd, 2> watch{pollfd{output_open ? child.output_fd : -1, POLLIN, 0},
                                pollfd{child.key_wait_fd, POLLIN, 0}};
    poll(watch.data(), watch.size(), 20);
    if (output_open) output_open = show_output(pc, child.output_fd, console);
    std::array<char, 256> said;
    ssize_t n;
    while ((n = read(child.key_wait_fd, said.data(), said.size())) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (said[size_t(i)] == hello_byte) hello = true;
        if (said[size_t(i)] != waiting_byte) continue;
        // The child wrote its output before it said so: the screen is up to date.
        if (output_open) output_open = show_output(pc, child.output_fd, console);
        if (keys.pass_one_key(pc.memory())) continue;
        pc.wait_until(pc.refresh_time_s(pc.refresh_index(pc.now_s()) + 1));
        if (!keys.pass_one_key(pc.memory())) (void)!write(child.key_wait_fd, &refresh_byte, 1);
      }
    }
    if (child.has_exited()) return KeyWaitRun::child_ended;
    if (!hello && host_seconds() - started_host_s > hello_wait_s) return KeyWaitRun::no_hello;
  }
}

}  // namespace

void Pc::run_command(std::string_view command_line) {
  if (command_line.size() > max_command_line) raise_error(illegal_function_call);
  CommandWords words = split_command(command_line);
  if (words.program.empty()) return;  // no command: nothing to run
  std::filesystem::path path = program_path(disk(), words.program);

  ChildProcess child;
  const bool key_waits = backend_.children_on_virtual_time();
  start_child(*this, path, words, child, key_waits);
  AnsiConsole console;
  KeyForwarder keys(child.input_fd);
  bool output_open = true;
  if (key_waits && run_on_key_waits(*this, child, console, keys, output_open) == KeyWaitRun::child_ended) {
    if (output_open) show_output(*this, child.output_fd, console);
    keys.pass_keys(memory(), false);
    return;
  }

  // The machine's clock moves a refresh at a time while the child runs, paced by the host
  // clock so that a virtual (headless) clock does not race ahead of the real child.
  const double refresh_period_s = 1.0 / refresh_hz;
  double next_refresh_host_s = host_seconds() + refresh_period_s;
  while (true) {
    if (output_open) output_open = show_output(*this, child.output_fd, console);
    keys.pass_keys(memory());
    if (child.has_exited()) {
      if (output_open) show_output(*this, child.output_fd, console);
      keys.pass_keys(memory(), false);
      return;
    }
    double wait_s = next_refresh_host_s - host_seconds();
    if (wait_s > 0) {
      pollfd watch[2] = {{output_open ? child.output_fd : -1, POLLIN, 0}, {child.exit_fd, POLLIN, 0}};
      poll(watch, 2, int(std::ceil(wait_s * 1000)));
      if (watch[1].revents) continue;
      if (next_refresh_host_s > host_seconds()) continue;
    }
    wait_until(refresh_time_s(refresh_index(now_s()) + 1));
    next_refresh_host_s = host_seconds() + refresh_period_s;
  }
}
