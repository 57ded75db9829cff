/*
 * Runs a shell command as a child process and talks to it over two pipes, one line out and one
 * line back for each call. The constructor starts the child, answer() sends a line, blocks until a
 * full line has come back and turns it into key events, and the destructor stops the child and
 * waits for it. Bytes read past the end of a reply stay in pending_ for the next call.
 */
#include "zorbsim/player.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string_view>

#include "keyscript/script.h"

Player::Player(const std::string& command) {
  std::array<int, 2> in{-1, -1}, out{-1, -1};
  // O_CLOEXEC closes the child's spare copies at exec, while dup2's copies on 0 and 1 stay open.
  if (pipe2(in.data(), O_CLOEXEC) != 0 || pipe2(out.data(), O_CLOEXEC) != 0)
    throw std::runtime_error("cannot start the player");
  std::fflush(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("cannot start the player");
  if (pid_ == 0) {
    if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0) _exit(127);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // While this process held the write end of the reply pipe, read() would never report that the
  // player had quit.
  close(in[0]);
  close(out[1]);
  to_player_ = in[1];
  from_player_ = out[0];
  signal(SIGPIPE, SIG_IGN);  // a player that quits is reported, not fatal
}

Player::~Player() {
  if (to_player_ >= 0) close(to_player_);
  if (from_player_ >= 0) close(from_player_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::vector<KeyEvent> Player::answer(const std::string& trace_line) {
  const std::string line = trace_line + "\n";
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = write(to_player_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the player has gone");
    done += size_t(n);
  }
  size_t end;
  while ((end = pending_.find('\n')) == std::string::npos) {
    std::array<char, 4096> buffer;
    const ssize_t n = read(from_player_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the player has gone");
    pending_.append(buffer.data(), size_t(n));
  }
  std::string_view reply(pending_.data(), end);
  std::vector<KeyEvent> keys;
  // Pairs of a verb and a key name, as in a script line.
  std::vector<std::string_view> words;
  for (size_t i = 0; i < reply.size();) {
    while (i < reply.size() && reply[i] == ' ') ++i;
    const size_t start = i;
    while (i < reply.size() && reply[i] != ' ') ++i;
    if (i > start) words.push_back(reply.substr(start, i - start));
  }
  if (words.size() % 2 != 0)
    throw std::runtime_error("the player answered \"" + std::string(reply) + "\"");
  for (size_t w = 0; w < words.size(); w += 2) {
    const std::string_view verb = words[w], name = words[w + 1];
    if ((verb != "key" && verb != "down" && verb != "up") || key_named(name, true).empty())
      throw std::runtime_error("the player answered \"" + std::string(reply) + "\"");
    // "key" passes both tests and gives the press, then the release; "down" and "up" give one
    // each.
    if (verb != "up")
      for (const KeyEvent& k : key_named(name, true)) keys.push_back(k);
    if (verb != "down")
      for (const KeyEvent& k : key_named(name, false)) keys.push_back(k);
  }
  pending_.erase(0, end + 1);
  return keys;
}
