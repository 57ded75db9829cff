// run_command: a program of the current directory started through the host services,
// with the text screen and the keyboard handed to it until it ends, a refresh at a time.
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
#include "pc/program_in_progress.h"
#include "pc/program_run.h"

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

}  // namespace

bool KeyForwarder::pass_keys(Memory& memory, bool send_more) {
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

bool KeyForwarder::pass_one_key(Memory& memory) {
  one_key_ = true;
  const bool sent = pass_keys(memory);
  one_key_ = false;
  return sent;
}

bool OutputShower::wanted() {
  settle_refresh();
  return open_ && left_ > 0;
}

void OutputShower::show() {
  settle_refresh();
  read_into_console(left_);
}

void OutputShower::show_rest() {
  size_t left = bytes_after_end;
  read_into_console(left);
}

void OutputShower::settle_refresh() {
  const uint64_t refresh = pc_.refresh_index(pc_.now_s());
  if (refresh == refresh_) return;
  refresh_ = refresh;
  left_ = bytes_per_refresh;
}

void OutputShower::read_into_console(size_t& left) {
  std::array<char, 4096> buffer;
  while (open_ && left > 0) {
    ptrdiff_t n = child_.read_output(std::span<char>(buffer.data(), std::min(buffer.size(), left)));
    if (n == ChildProgram::end_of_output) open_ = false;
    if (n <= 0) return;
    left -= size_t(n);
    std::string_view bytes(buffer.data(), size_t(n));
    console_.feed(pc_.display(), bytes);
    if (pc_.terminal_mirror) pc_.terminal_mirror(bytes);
  }
}

namespace {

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

// The words the child said, answered one by one, and then those it says meanwhile, until
// none are left: the time a key wait is to be answered by a refresh passing, else none.
std::optional<double> answer_words(Pc& pc, ProgramInProgress& run) {
  for (;;) {
    while (run.words_next < run.words_count) {
      const char word = run.words[run.words_next++];
      if (word == hello_byte) run.hello = true;
      if (word == waiting_byte) {
        // One wait for a key, answered: by a key from the ring, else by one refresh passing
        // (which may bring one). The child wrote its output before it asked.
        run.output.show();
        if (!run.keys.pass_one_key(pc.memory())) return pc.next_retrace_s();
      }
      run.last_word_host_s = host_seconds();
    }
    if (!run.channel_open) return std::nullopt;
    const ptrdiff_t n = run.child->read_key_waits(run.words);
    if (n == 0) return std::nullopt;
    // A closed channel is the end of the handshake, not something to read again.
    run.channel_open = n != ChildProgram::end_of_output;
    run.words_count = n > 0 ? size_t(n) : 0;
    run.words_next = 0;
  }
}

// A child that said hello gets virtual time only at its key waits. Until the hello, no time
// passes. A child that lets the quiet limit pass without a word of the handshake (before its
// hello, or from one wait to the next) has broken it off; so has one that closes the channel
// and does not end within the limit. Runs until a key wait is to be answered by a refresh
// passing (its time), or until the child's end (none; `problem` then says how it broke off,
// empty at its end).
std::optional<double> go_on_key_waits(Pc& pc, ProgramInProgress& run, std::string& problem) {
  ChildProgram& child = *run.child;
  const double quiet_limit_s = pc.backend().child_quiet_limit_s();
  for (;;) {
    if (run.reading_words) {
      if (const std::optional<double> t_s = answer_words(pc, run)) return t_s;
      run.reading_words = false;
    }
    if (child.ended()) return std::nullopt;
    const double left_s = run.last_word_host_s + quiet_limit_s - host_seconds();
    if (left_s <= 0) {
      problem = quiet_problem(run.hello, run.channel_open, quiet_limit_s);
      return std::nullopt;
    }
    child.wait(int(std::ceil(left_s * 1000)),
               {.output = run.output.wanted(), .key_waits = run.channel_open, .end = true});
    run.output.show();
    run.reading_words = true;
  }
}

// The key wait a refresh has answered: a key it brought, else the word that none came.
void finish_key_wait(Pc& pc, ProgramInProgress& run) {
  if (!run.keys.pass_one_key(pc.memory())) run.child->answer_key_wait();
  run.last_word_host_s = host_seconds();
}

// The machine's clock moves a refresh at a time while the child runs, paced by the host
// clock so that a virtual (headless) clock does not race ahead of the real child. Returns the
// next refresh's time, or none at the child's end.
std::optional<double> go_on_host_clock(Pc& pc, ProgramInProgress& run) {
  ChildProgram& child = *run.child;
  while (true) {
    run.output.show();
    run.keys.pass_keys(pc.memory());
    if (child.ended()) return std::nullopt;
    double wait_s = run.next_refresh_host_s - host_seconds();
    if (wait_s > 0) {
      if (child.wait(int(std::ceil(wait_s * 1000)), {.output = run.output.wanted(), .end = true}))
        continue;
      if (run.next_refresh_host_s > host_seconds()) continue;
    }
    return pc.next_retrace_s();
  }
}

Step finish(Pc& pc, ProgramInProgress& run, ProgramRun& state) {
  run.output.show_rest();
  run.keys.pass_keys(pc.memory(), false);
  run.finished = true;
  state.at = ProgramRun::At::ended;
  return Step::finished();
}

}  // namespace

ProgramRun start_program_run(Pc& pc, std::string_view command_line,
                             const std::vector<std::string>& environment,
                             std::unique_ptr<ScratchFolder> kept_folder) {
  if (command_line.size() > max_command_line) raise_error(illegal_function_call);
  CommandWords words = split_command(command_line);
  if (words.program.empty()) return {.at = ProgramRun::At::ended};  // no command: nothing to run
  std::filesystem::path path = program_path(pc.disk(), words.program);

  const bool key_waits = pc.backend().children_on_virtual_time();
  // The program sees the folders this one plays in, rather than choosing them again.
  std::vector<std::string> variables = environment;
  const std::filesystem::path& shared = pc.disk().shared_directory();
  std::error_code ec;
  variables.push_back(std::string(shared_folder_variable) + "=" +
                      (shared.empty() ? shared : std::filesystem::absolute(shared, ec)).string());
  std::unique_ptr<ChildProgram> started = pc.host().start_program(
      path, words.arguments, pc.disk().current_directory(), variables, key_waits);
  ProgramInProgress& run = pc.hold_program(std::make_unique<ProgramInProgress>(
      pc, std::move(started), path.filename().string(), std::move(kept_folder)));
  run.last_word_host_s = host_seconds();
  if (key_waits) return {.at = ProgramRun::At::on_key_waits};
  run.next_refresh_host_s = host_seconds() + 1.0 / Pc::refresh_hz;
  return {.at = ProgramRun::At::on_host_clock};
}

Step step(Pc& pc, ProgramRun& state) {
  ProgramInProgress* held = pc.program_in_progress();
  if (state.at == ProgramRun::At::ended || held == nullptr) return Step::finished();
  ProgramInProgress& run = *held;
  for (;;) {
    switch (state.at) {
      case ProgramRun::At::on_key_waits: {
        std::string problem;
        if (const std::optional<double> t_s = go_on_key_waits(pc, run, problem)) {
          state.at = ProgramRun::At::key_wait_answered;
          return Step::until(*t_s);
        }
        if (problem.empty()) return finish(pc, run, state);
        pc.backend().child_on_host_clock(run.program_file_name, problem);
        run.child->end_key_waits();
        run.next_refresh_host_s = host_seconds() + 1.0 / Pc::refresh_hz;
        state.at = ProgramRun::At::on_host_clock;
        break;
      }
      case ProgramRun::At::key_wait_answered:
        finish_key_wait(pc, run);
        state.at = ProgramRun::At::on_key_waits;
        break;
      case ProgramRun::At::on_host_clock:
        if (const std::optional<double> t_s = go_on_host_clock(pc, run)) {
          state.at = ProgramRun::At::host_clock_refreshed;
          return Step::until(*t_s);
        }
        return finish(pc, run, state);
      case ProgramRun::At::host_clock_refreshed:
        // From the last refresh's due time, not from now: time lost to a busy host is made
        // up, so the machine's clock keeps to the host's while the child runs.
        run.next_refresh_host_s += 1.0 / Pc::refresh_hz;
        state.at = ProgramRun::At::on_host_clock;
        break;
      case ProgramRun::At::ended:
        return Step::finished();
    }
  }
}
