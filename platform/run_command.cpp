// run_command: a program of the current directory started through the host services,
// with the text screen and the keyboard handed to it until it ends.
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ansi_console.h"
#include "platform/game_folder.h"
#include "platform/host_services.h"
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

  // With send_more false, only settles whether the key on its way was read.
  void pass_keys(Memory& memory, bool send_more = true) {
    while (true) {
      if (in_flight_) {
        if (child_.input_unread()) return;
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
      if (!child_.send_key(std::span<const uint8_t>(bytes.data(), length))) return;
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
  ChildProgram& child_;
  bool in_flight_ = false;
  bool one_key_ = false;
};

// Reads what the child has written so far onto the text screen; false at the end of its output.
bool show_output(Pc& pc, ChildProgram& child, AnsiConsole& console) {
  std::array<char, 4096> buffer;
  while (true) {
    ptrdiff_t n = child.read_output(buffer);
    if (n == ChildProgram::end_of_output) return false;
    if (n == 0) return true;
    std::string_view bytes(buffer.data(), size_t(n));
    console.feed(pc.display(), bytes);
    if (pc.terminal_mirror) pc.terminal_mirror(bytes);
  }
}

// A child that said hello gets virtual time only at its key waits: each is answered by a
// key already in the ring, or by one refresh passing (which may bring one). Until the hello,
// no time passes; a child that has not said it within this much host time is not one of
// ours and gets the host-paced clock instead.
constexpr double hello_wait_s = 10.0;

enum class KeyWaitRun { child_ended, no_hello };

KeyWaitRun run_on_key_waits(Pc& pc, ChildProgram& child, AnsiConsole& console, KeyForwarder& keys,
                            bool& output_open) {
  const double started_host_s = host_seconds();
  bool hello = false;
  while (true) {
    child.wait(20, {.output = output_open, .key_waits = true});
    if (output_open) output_open = show_output(pc, child, console);
    std::array<char, 256> said;
    ptrdiff_t n;
    while ((n = child.read_key_waits(said)) > 0) {
      for (ptrdiff_t i = 0; i < n; ++i) {
        if (said[size_t(i)] == hello_byte) hello = true;
        if (said[size_t(i)] != waiting_byte) continue;
        // The child wrote its output before it said so: the screen is up to date.
        if (output_open) output_open = show_output(pc, child, console);
        if (keys.pass_one_key(pc.memory())) continue;
        pc.wait_until(pc.refresh_time_s(pc.refresh_index(pc.now_s()) + 1));
        if (!keys.pass_one_key(pc.memory())) child.answer_key_wait();
      }
    }
    if (child.ended()) return KeyWaitRun::child_ended;
    if (!hello && host_seconds() - started_host_s > hello_wait_s) return KeyWaitRun::no_hello;
  }
}

}  // namespace

void Pc::run_command(std::string_view command_line, const std::vector<std::string>& environment) {
  if (command_line.size() > max_command_line) raise_error(illegal_function_call);
  CommandWords words = split_command(command_line);
  if (words.program.empty()) return;  // no command: nothing to run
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
  AnsiConsole console;
  KeyForwarder keys(child);
  bool output_open = true;
  if (key_waits &&
      run_on_key_waits(*this, child, console, keys, output_open) == KeyWaitRun::child_ended) {
    if (output_open) show_output(*this, child, console);
    keys.pass_keys(memory(), false);
    return;
  }

  // The machine's clock moves a refresh at a time while the child runs, paced by the host
  // clock so that a virtual (headless) clock does not race ahead of the real child.
  const double refresh_period_s = 1.0 / refresh_hz;
  double next_refresh_host_s = host_seconds() + refresh_period_s;
  while (true) {
    if (output_open) output_open = show_output(*this, child, console);
    keys.pass_keys(memory());
    if (child.ended()) {
      if (output_open) show_output(*this, child, console);
      keys.pass_keys(memory(), false);
      return;
    }
    double wait_s = next_refresh_host_s - host_seconds();
    if (wait_s > 0) {
      if (child.wait(int(std::ceil(wait_s * 1000)), {.output = output_open, .end = true})) continue;
      if (next_refresh_host_s > host_seconds()) continue;
    }
    wait_until(refresh_time_s(refresh_index(now_s()) + 1));
    next_refresh_host_s = host_seconds() + refresh_period_s;
  }
}
