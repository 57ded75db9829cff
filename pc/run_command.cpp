// run_command: a program of the current directory started through the host services,
// with the text screen and the keyboard handed to it until it ends.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/ansi_console.h"
#include "dos/game_folder.h"
#include "host/host_services.h"
#include "host/key_wait_handshake.h"
#include "pc/pc.h"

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

// The program file a command names: as given, or with ".EXE" when it has no extension
// (whether the host can start it is the host's to say).
std::filesystem::path program_path(DosDisk& disk, const std::string& program) {
  std::optional<std::filesystem::path> path = disk.find_program(program);
  if (!path && program.find('.') == std::string::npos) path = disk.find_program(program + ".EXE");
  std::error_code ignored;
  if (!path || !std::filesystem::is_regular_file(*path, ignored))
    raise_error(illegal_function_call);
  return *path;
}

double host_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Keys go to the child one at a time, and leave the keyboard ring only once the child has
// read them: a key it never reads stays for the game, as the shared BIOS buffer kept it.
class KeyForwarder {
 public:
  explicit KeyForwarder(ChildProgram& child) : child_(child) {}

  // Whether a key was sent by this call. With send_more false, only settles whether the key
  // on its way was read.
  bool pass_keys(Memory& memory, bool send_more = true) {
    bool sent = false;
    while (true) {
      if (in_flight_) {
        if (child_.input_unread()) return sent;
        Keyboard::take_entry(memory);
        in_flight_ = false;
      }
      if (!send_more) return sent;
      uint16_t head = memory.bios_word(bios_key_head);
      if (head == memory.bios_word(bios_key_tail)) return sent;
      uint8_t character = memory.bios(head);
      uint8_t scan_code = memory.bios(uint16_t(head + 1));
      // A two-byte key travels as a zero byte and its scan code, as DOS reads it.
      std::array<uint8_t, 2> bytes{character, scan_code};
      bool extended = (character == 0 || character == 0xE0) && scan_code != 0;
      if (extended) bytes[0] = 0;
      size_t length = extended ? 2 : 1;
      if (!child_.send_key(std::span<const uint8_t>(bytes.data(), length))) return sent;
      in_flight_ = true;
      sent = true;
      if (one_key_) return sent;
    }
  }
  // One key at most, for a child that asked for one (see run_on_key_waits): whether one was
  // sent. A key sent before and still unread is no answer: the child asked all the same.
  bool pass_one_key(Memory& memory) {
    one_key_ = true;
    const bool sent = pass_keys(memory);
    one_key_ = false;
    return sent;
  }

 private:
  ChildProgram& child_;
  bool in_flight_ = false;
  bool one_key_ = false;
};

// What the child writes, onto the text screen. At most a share of it each refresh, so that a
// child that prints without end cannot hold the machine inside one refresh; the rest waits
// in the pipe (and the child with it) for the next.
class OutputShower {
 public:
  // Room for a whole text screen with a colour change at every cell.
  static constexpr size_t bytes_per_refresh = 16 * 1024;
  // After the child's end, what it left in the pipe (a pipe holds 64 KiB).
  static constexpr size_t bytes_after_end = 256 * 1024;

  OutputShower(Pc& pc, ChildProgram& child) : pc_(pc), child_(child) {}

  // Whether to wake for output: open, and not past this refresh's share.
  bool wanted() {
    settle_refresh();
    return open_ && left_ > 0;
  }
  void show() {
    settle_refresh();
    read_into_console(left_);
  }
  void show_rest() {
    size_t left = bytes_after_end;
    read_into_console(left);
  }

 private:
  void settle_refresh() {
    const uint64_t refresh = pc_.refresh_index(pc_.now_s());
    if (refresh == refresh_) return;
    refresh_ = refresh;
    left_ = bytes_per_refresh;
  }
  void read_into_console(size_t& left) {
    std::array<char, 4096> buffer;
    while (open_ && left > 0) {
      ptrdiff_t n =
          child_.read_output(std::span<char>(buffer.data(), std::min(buffer.size(), left)));
      if (n == ChildProgram::end_of_output) open_ = false;
      if (n <= 0) return;
      left -= size_t(n);
      std::string_view bytes(buffer.data(), size_t(n));
      console_.feed(pc_.display(), bytes);
      if (pc_.terminal_mirror) pc_.terminal_mirror(bytes);
    }
  }

  Pc& pc_;
  ChildProgram& child_;
  AnsiConsole console_;
  bool open_ = true;
  uint64_t refresh_ = UINT64_MAX;
  size_t left_ = 0;
};

// One wait for a key, answered: by a key from the ring, else by one refresh passing (which
// may bring one). A key sent before and still unread is no answer, so a child that asks again
// and again moves time all the same.
void answer_key_wait(Pc& pc, ChildProgram& child, OutputShower& output, KeyForwarder& keys) {
  // The child wrote its output before it asked: the screen is up to date.
  output.show();
  if (keys.pass_one_key(pc.memory())) return;
  pc.wait_until(pc.refresh_time_s(pc.refresh_index(pc.now_s()) + 1));
  if (!keys.pass_one_key(pc.memory())) child.answer_key_wait();
}

// How a child that let the quiet limit pass broke off the handshake.
std::string quiet_problem(bool hello, bool channel_open, double limit_s) {
  std::array<char, 32> limit{};
  std::snprintf(limit.data(), limit.size(), "%g s", limit_s);
  if (!channel_open)
    return std::string("closed its key-wait channel") + (hello ? "" : " without a hello") +
           " and did not end within " + limit.data();
  return std::string(hello ? "did not wait for a key or end within "
                           : "did not say hello within ") +
         limit.data();
}

// A child that said hello gets virtual time only at its key waits. Until the hello, no time
// passes. A child that lets the quiet limit pass without a word of the handshake (before its
// hello, or from one wait to the next) has broken it off; so has one that closes the channel
// and does not end within the limit. Returns how, or empty at the child's end.
std::string run_on_key_waits(Pc& pc, ChildProgram& child, OutputShower& output,
                             KeyForwarder& keys) {
  const double quiet_limit_s = pc.backend().child_quiet_limit_s();
  double last_word_host_s = host_seconds();
  bool hello = false;
  bool channel_open = true;
  while (!child.ended()) {
    const double left_s = last_word_host_s + quiet_limit_s - host_seconds();
    if (left_s <= 0) return quiet_problem(hello, channel_open, quiet_limit_s);
    child.wait(int(std::ceil(left_s * 1000)),
               {.output = output.wanted(), .key_waits = channel_open, .end = true});
    output.show();
    std::array<char, 256> said;
    ptrdiff_t n = 0;
    while (channel_open && (n = child.read_key_waits(said)) != 0) {
      // A closed channel is the end of the handshake, not something to read again.
      channel_open = n != ChildProgram::end_of_output;
      for (ptrdiff_t i = 0; i < n; ++i) {
        if (said[size_t(i)] == hello_byte) hello = true;
        if (said[size_t(i)] == waiting_byte) answer_key_wait(pc, child, output, keys);
        last_word_host_s = host_seconds();
      }
    }
  }
  return {};
}

}  // namespace

void Pc::run_command(std::string_view command_line, const std::vector<std::string>& environment) {
  if (command_line.size() > max_command_line) raise_error(illegal_function_call);
  CommandWords words = split_command(command_line);
  if (words.program.empty()) return;  // no command: nothing to run
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{program_running_};
  program_running_ = true;
  std::filesystem::path path = program_path(disk(), words.program);

  const bool key_waits = backend_.children_on_virtual_time();
  // The program sees the folders this one plays in, rather than choosing them again.
  std::vector<std::string> variables = environment;
  const std::filesystem::path& shared = disk().shared_directory();
  std::error_code ec;
  variables.push_back(std::string(shared_folder_variable) + "=" +
                      (shared.empty() ? shared : std::filesystem::absolute(shared, ec)).string());
  std::unique_ptr<ChildProgram> started =
      host_->start_program(path, words.arguments, disk().current_directory(), variables, key_waits);
  ChildProgram& child = *started;
  OutputShower output(*this, child);
  KeyForwarder keys(child);
  if (key_waits) {
    const std::string problem = run_on_key_waits(*this, child, output, keys);
    if (problem.empty()) {
      output.show_rest();
      keys.pass_keys(memory(), false);
      return;
    }
    backend_.child_on_host_clock(path.filename().string(), problem);
    child.end_key_waits();
  }

  // The machine's clock moves a refresh at a time while the child runs, paced by the host
  // clock so that a virtual (headless) clock does not race ahead of the real child.
  const double refresh_period_s = 1.0 / refresh_hz;
  double next_refresh_host_s = host_seconds() + refresh_period_s;
  while (true) {
    output.show();
    keys.pass_keys(memory());
    if (child.ended()) {
      output.show_rest();
      keys.pass_keys(memory(), false);
      return;
    }
    double wait_s = next_refresh_host_s - host_seconds();
    if (wait_s > 0) {
      if (child.wait(int(std::ceil(wait_s * 1000)), {.output = output.wanted(), .end = true}))
        continue;
      if (next_refresh_host_s > host_seconds()) continue;
    }
    wait_until(refresh_time_s(refresh_index(now_s()) + 1));
    next_refresh_host_s = host_seconds() + refresh_period_s;
  }
}
