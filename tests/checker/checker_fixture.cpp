/*
 * Runs built programs as child processes in a temporary copy of the game folder and turns their
 * output into a text screen that tests can read. ScratchFolder owns the folder for its lifetime,
 * and ChildRun owns one process and the test's ends of its two pipes. run_to_end goes through the
 * whole course: start, send, close the input, collect the output. Those bytes can then go to
 * screen_of, whose Display is read with row_text and colour_at.
 */
#include "tests/checker/checker_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "dos/ansi_console.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

fs::path tool_from_environment(const char* variable) {
  if (const char* value = std::getenv(variable)) return value;
  // Without the variable, the tool where the build puts it beside the game folder.
  const std::string name(variable);
  fs::path guess =
      name == "TALLYR" ? game_dir() / "tallyr" : game_dir().parent_path() / "tools" / "zorbtool";
  if (!fs::exists(guess))
    throw std::runtime_error(name + " is not set and " + guess.string() + " is missing");
  return guess;
}

ScratchFolder::ScratchFolder() {
  std::random_device seed;
  dir = fs::temp_directory_path() /
        ("zorb-checker-" + std::to_string(seed()) + std::to_string(seed()));
  fs::create_directories(dir);
  copy_game_folder(dir);
}

ScratchFolder::~ScratchFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

void ScratchFolder::change_byte(const std::string& name, size_t offset) {
  std::fstream file(dir / name, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(std::streamoff(offset));
  char c = 0;
  file.get(c);
  // Reading moved the position on by one. Going back is also what lets the stream switch from
  // reading to writing.
  file.seekp(std::streamoff(offset));
  // The exclusive-or changes any value, and a second call at the same offset restores it.
  file.put(char(c ^ 0x5A));
}

void ScratchFolder::write(const std::string& name, const std::string& bytes) {
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::optional<std::string> ScratchFolder::read(const std::string& name) const {
  std::ifstream in(dir / name, std::ios::binary);
  // A file that cannot be opened gives no value, while an empty one gives an empty string.
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ChildRun::ChildRun(const fs::path& program, const std::vector<std::string>& arguments,
                   const fs::path& dir) {
  int to_child[2], from_child[2];
  // Close-on-exec keeps the spare pipe ends out of the started program. If it held the write end
  // of its own input, it would never see that input end.
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into words, which must not change from here until execv.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::string where = dir.string();
  pid_ = fork();
  if (pid_ == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    // The folder changes before the program starts, so a relative program path would be looked up
    // from there. Status 126 means the folder could not be entered, 127 that the program could not
    // be run.
    if (chdir(where.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  input_ = to_child[1];
  output_ = from_child[0];
  // Lets drain return when the pipe is empty instead of waiting for the child.
  fcntl(output_, F_SETFL, O_NONBLOCK);
}

ChildRun::~ChildRun() {
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
  // Once a child is reaped its number may belong to another process, so it must not be signalled.
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void ChildRun::send(std::string_view bytes) {
  if (::write(input_, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
    throw std::runtime_error("send");
}

void ChildRun::close_input() {
  if (input_ >= 0) close(input_);
  // Marks the end as closed, so neither a second call nor the destructor closes it again.
  input_ = -1;
}

void ChildRun::drain() {
  char buffer[4096];
  ssize_t n;
  while ((n = read(output_, buffer, sizeof buffer)) > 0) output_text_.append(buffer, size_t(n));
}

bool ChildRun::still_running_after_ms(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    // Emptied on each turn, because a child that fills the pipe would block and never finish.
    drain();
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      // A child ended by a signal has no exit code and reports -1, as does one killed for taking
      // too long.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string ChildRun::finish(int timeout_ms) {
  if (!reaped_ && still_running_after_ms(timeout_ms)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
    status_ = -1;
  }
  // The child may have written more between the last drain and its end.
  drain();
  return output_text_;
}

std::string run_to_end(const fs::path& program, const std::vector<std::string>& arguments,
                       const fs::path& dir, std::string_view input) {
  ChildRun child(program, arguments, dir);
  if (!input.empty()) child.send(input);
  // A program that reads its input to the end would otherwise wait until the timeout.
  child.close_input();
  return child.finish();
}

std::unique_ptr<Display> screen_of(std::string_view terminal_bytes) {
  auto display = std::make_unique<Display>();
  AnsiConsole console;
  console.feed(*display, terminal_bytes);
  return display;
}

std::string row_text(const Display& display, int row) {
  std::array<char, text_columns + 1> buffer;
  std::string text(display.row_text(row, buffer));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

uint8_t colour_at(const Display& display, int row, int column) {
  return display.cells()[size_t(row * text_columns + column)].attribute;
}
