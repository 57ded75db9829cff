// The desktop's host services: the real file system, and programs started directly (never
// through a shell string) with pipes for their output and input, a pidfd to see their end,
// and a socket for the key-wait handshake. Each program runs in a process group of its own,
// which is ended with it: nothing it started outlives it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "seam/errors.h"
#include "host/host_services.h"
#include "host/key_wait_handshake.h"

namespace {

[[noreturn]] void raise_start_error(int error_number) {
  if (error_number == ENOMEM || error_number == EAGAIN || error_number == E2BIG) {
    raise_error("Out of memory");
  }
  raise_error(illegal_function_call);
}

// The child and its channels; whatever unwinds out of the wait (a closed window, the end of
// a headless run) takes the child and its process group down with it.
class ChildProcess : public ChildProgram {
 public:
  ~ChildProcess() override {
    // Ended before its channels close, so it never sees them go. Not reaped yet, so the
    // group's number is still the child's: no stranger's group.
    if (pid > 0 && !reaped) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (output_fd >= 0) close(output_fd);
    if (input_fd >= 0) close(input_fd);
    if (input_read_fd >= 0) close(input_read_fd);
    if (exit_fd >= 0) close(exit_fd);
    if (key_wait_fd >= 0) close(key_wait_fd);
  }

  ptrdiff_t read_output(std::span<char> into) override {
    while (true) {
      ssize_t n = read(output_fd, into.data(), into.size());
      if (n > 0) return n;
      if (n == 0) return end_of_output;
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : end_of_output;
    }
  }
  bool send_key(std::span<const uint8_t> bytes) override {
    return write(input_fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  }
  bool input_unread() override {
    int unread = 0;
    return ioctl(input_fd, FIONREAD, &unread) != 0 || unread > 0;
  }
  ptrdiff_t read_key_waits(std::span<char> into) override {
    if (key_wait_fd < 0) return end_of_output;
    while (true) {
      ssize_t n = read(key_wait_fd, into.data(), into.size());
      if (n > 0) return n;
      if (n < 0 && errno == EINTR) continue;
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : end_of_output;
    }
  }
  void answer_key_wait() override {
    // A child that closed its end gets no answer, and is no reason for a SIGPIPE here.
    if (key_wait_fd >= 0) (void)!send(key_wait_fd, &refresh_byte, 1, MSG_NOSIGNAL);
  }
  void end_key_waits() override {
    if (key_wait_fd >= 0) close(key_wait_fd);
    key_wait_fd = -1;
  }
  std::optional<int> ended() override {
    if (!reaped) {
      // Seen first without reaping: while the child is a zombie its number cannot be reused,
      // so the group ended here is surely the one it led.
      siginfo_t info{};
      const int seen = waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
      if (seen == 0 && info.si_pid == pid) {
        kill(-pid, SIGKILL);
        int status = 0;
        if (waitpid(pid, &status, 0) == pid)
          exit_status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        reaped = true;
      } else if (seen < 0 && errno == ECHILD) {
        reaped = true;
      }
    }
    return reaped ? std::optional<int>(exit_status) : std::nullopt;
  }
  bool wait(int timeout_ms, WaitFor what) override {
    // Without a pidfd the end is only seen by asking, so the sleep is kept short.
    if (what.end && exit_fd < 0 && (timeout_ms < 0 || timeout_ms > end_poll_ms))
      timeout_ms = end_poll_ms;
    std::array<pollfd, 3> watch{pollfd{what.output ? output_fd : -1, POLLIN, 0},
                                pollfd{what.key_waits ? key_wait_fd : -1, POLLIN, 0},
                                pollfd{what.end ? exit_fd : -1, POLLIN, 0}};
    poll(watch.data(), watch.size(), timeout_ms);
    return watch[2].revents != 0;
  }
  static constexpr int end_poll_ms = 20;

  pid_t pid = -1;
  bool reaped = false;
  int exit_status = -1;  // -1 when it was reaped elsewhere
  int output_fd = -1;    // the child's stdout, read here
  int input_fd = -1;     // the child's stdin, written here
  // The input pipe's read end, held here too, so the unread bytes stay countable after the
  // child has gone, and writing never meets a closed pipe.
  int input_read_fd = -1;
  int exit_fd = -1;      // a pidfd of the child where the kernel has them
  int key_wait_fd = -1;  // the handshake socket, when the child is offered one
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

// The environment a child is started with: this one with the given variables set, plus the
// handshake's descriptor.
std::vector<std::string> child_environment(const std::vector<std::string>& given,
                                           bool offer_key_waits) {
  const std::string prefix = std::string(key_wait_fd_variable) + "=";
  std::vector<std::string> strings = given;
  if (offer_key_waits) strings.push_back(prefix + std::to_string(child_key_wait_fd));
  auto set_here = [&strings](std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& s : strings)
      if (std::string_view(s).substr(0, name.size()) == name) return true;
    return false;
  };
  for (char** e = environ; *e; ++e) {
    if (!set_here(*e) && std::string_view(*e).substr(0, prefix.size()) != prefix)
      strings.emplace_back(*e);
  }
  return strings;
}

// In a child before its exec: a process group of its own, so that whatever it starts can be
// ended with it, and its end should `parent` be killed outright. Async-signal-safe.
void enter_own_group(pid_t parent) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);  // it was already gone
}

void start_child(const std::filesystem::path& path, const std::vector<std::string>& arguments,
                 const std::filesystem::path& folder, const std::vector<std::string>& environment,
                 ChildProcess& child, bool offer_key_waits) {
  std::vector<std::string> argument_strings;
  argument_strings.push_back(path.string());
  for (const auto& a : arguments) argument_strings.push_back(a);
  std::vector<char*> argv;
  for (auto& a : argument_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment_strings = child_environment(environment, offer_key_waits);
  std::vector<char*> envp;
  for (auto& e : environment_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string directory = folder.string();

  FdPair output, input, report;
  if (pipe2(output.fds.data(), O_CLOEXEC) != 0) raise_start_error(errno);
  if (pipe2(input.fds.data(), O_CLOEXEC) != 0) raise_start_error(errno);
  if (pipe2(report.fds.data(), O_CLOEXEC) != 0) raise_start_error(errno);
  FdPair key_waits;  // [0] stays here, [1] becomes the child's child_key_wait_fd
  if (offer_key_waits &&
      socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, key_waits.fds.data()) != 0)
    raise_start_error(errno);

  std::fflush(nullptr);
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) raise_start_error(errno);
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    enter_own_group(parent);
    if (dup2(input.fds[0], 0) < 0 || dup2(output.fds[1], 1) < 0 || chdir(directory.c_str()) != 0) {
      int e = errno;
      (void)!write(report.fds[1], &e, sizeof e);
      _exit(127);
    }
    if (offer_key_waits) {
      // dup2 onto itself would keep close-on-exec, so that case clears the flag instead.
      const int fd = key_waits.fds[1];
      const bool ok =
          fd == child_key_wait_fd ? fcntl(fd, F_SETFD, 0) == 0 : dup2(fd, child_key_wait_fd) >= 0;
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
  setpgid(pid, pid);  // as the child does, whichever of the two runs first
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

class PosixHostServices : public HostServices {
 public:
  HostFiles& files() override { return files_; }

  std::unique_ptr<ChildProgram> start_program(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& folder,
                                              const std::vector<std::string>& environment,
                                              bool offer_key_waits) override {
    if (access(program.c_str(), X_OK) != 0) raise_error(illegal_function_call);
    auto child = std::make_unique<ChildProcess>();
    start_child(program, arguments, folder, environment, *child, offer_key_waits);
    return child;
  }

 private:
  PosixHostFiles files_;
};

}  // namespace

std::unique_ptr<HostServices> make_host_services() { return std::make_unique<PosixHostServices>(); }
