/*
 * Answers the machine from a recording instead of running a program. start_program takes the next
 * recorded run, checks its name, leaves its result file and hands back a StandInChild, whose
 * methods get their answers from take(), a cursor over that run's calls. Lock tries walk a list of
 * their own with the same counting of repeats. The cursors only move forward, so the machine must
 * ask in the recorded order; a mismatch or a call past the end throws ReplayDiverged.
 */
#include "recording/replay_host_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "host/plain_file.h"
#include "host/result_file.h"
#include "recording/recording_host_services.h"

namespace {

// Worded to follow "for" in the messages of take(); a kind not listed falls through to "a call".
const char* call_name(ChildCallKind kind) {
  switch (kind) {
    case ChildCallKind::read_output:
      return "its output";
    case ChildCallKind::send_key:
      return "a key sent";
    case ChildCallKind::input_unread:
      return "whether it read its key";
    case ChildCallKind::read_key_waits:
      return "its key waits";
    case ChildCallKind::answer_key_wait:
      return "an answer to its key wait";
    case ChildCallKind::end_key_waits:
      return "the end of its key waits";
    case ChildCallKind::ended:
      return "its end";
    case ChildCallKind::wait:
      return "a wait for it";
  }
  return "a call";
}

void leave_result_file(const std::filesystem::path& folder, const std::string& bytes) {
  // O_TRUNC empties a file already there, so a shorter result keeps no tail of a longer earlier
  // one.
  const int fd = open_plain_file(folder, RESULT_FILE_NAME, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0)
    throw RecordingError("cannot leave the checker's result in " + folder.string() + ": " +
                         std::strerror(errno));
  size_t done = 0;
  // write may take fewer bytes than asked, so each pass goes on from `done`.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  // Checked after the close, so the descriptor is released before the throw.
  if (done != bytes.size())
    throw RecordingError("cannot leave the checker's result in " + folder.string());
}

// A program by its DOS name: the desktop's checker is the file `tallyr`, the page's
// `TALLYR.EXE`, and the command both run is TALLYR.
std::string dos_program_name(const std::filesystem::path& program) {
  std::string name = program.filename().string();
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  // Tested after the upper-casing, so "tallyr.exe" loses its ending too; a name that is only
  // ".EXE" is kept whole.
  if (name.size() > 4 && name.substr(name.size() - 4) == ".EXE") name.resize(name.size() - 4);
  return name;
}

// Keeps a reference to its run, so the recording must outlive each child handed out.
class StandInChild : public ChildProgram {
 public:
  explicit StandInChild(const RecordedChildRun& run) : run_(run) {}

  ptrdiff_t read_output(std::span<char> into) override {
    return give_bytes(ChildCallKind::read_output, into);
  }
  // The key's bytes are not compared with the recording: only the kind of call has to match.
  bool send_key(std::span<const uint8_t>) override {
    return take(ChildCallKind::send_key).value != 0;
  }
  bool input_unread() override { return take(ChildCallKind::input_unread).value != 0; }
  ptrdiff_t read_key_waits(std::span<char> into) override {
    return give_bytes(ChildCallKind::read_key_waits, into);
  }
  void answer_key_wait() override { take(ChildCallKind::answer_key_wait); }
  void end_key_waits() override { take(ChildCallKind::end_key_waits); }
  std::optional<int> ended() override {
    const int64_t status = take(ChildCallKind::ended).value;
    // A negative value means no exit status yet.
    if (status < 0) return std::nullopt;
    return int(status);
  }
  // Returns at once with the recorded outcome; the time limit and what is waited for play no part.
  bool wait(int, WaitFor) override { return take(ChildCallKind::wait).value != 0; }

 private:
  const ChildCall& take(ChildCallKind kind) {
    if (call_ >= run_.calls.size())
      throw ReplayDiverged(std::string("the replay has gone another way: the machine asked ") +
                           run_.program + " for " + call_name(kind) +
                           " after the last answer recorded");
    const ChildCall& call = run_.calls[call_];
    if (call.kind != kind)
      throw ReplayDiverged(std::string("the replay has gone another way: the machine asked ") +
                           run_.program + " for " + call_name(kind) + " where the recording has " +
                           call_name(call.kind));
    // One entry can answer several calls in a row. With a repeat of 3, used_ goes 1, 2, 3, and
    // only the third call moves call_ on and sets used_ back to 0.
    if (++used_ == call.repeat) {
      ++call_;
      used_ = 0;
    }
    return call;
  }
  ptrdiff_t give_bytes(ChildCallKind kind, std::span<char> into) {
    const ChildCall& call = take(kind);
    // Zero and negative values go back as they are, with nothing copied.
    if (call.value > 0) {
      if (size_t(call.value) != call.bytes.size() || call.bytes.size() > into.size())
        throw ReplayDiverged(std::string("the replay has gone another way: ") + run_.program +
                             "'s recorded output does not fit where the machine reads it");
      std::memcpy(into.data(), call.bytes.data(), call.bytes.size());
    }
    return ptrdiff_t(call.value);
  }

  const RecordedChildRun& run_;
  size_t call_ = 0;
  uint32_t used_ = 0;
};

}  // namespace

HostServices::LockTry ReplayHostServices::answer_lock_try(LockTry host_answer) {
  // Without recorded answers the wrapped services decide, and the cursor stays where it is.
  if (!recording_.lock_answers_recorded) return inner_.answer_lock_try(host_answer);
  if (next_lock_answer_ >= recording_.lock_answers.size())
    throw ReplayDiverged(
        "the replay has gone another way: the machine tried the hall of fame's lock after the "
        "last answer recorded");
  const LockAnswer& answer = recording_.lock_answers[next_lock_answer_];
  if (++lock_answer_used_ == answer.repeat) {
    ++next_lock_answer_;
    lock_answer_used_ = 0;
  }
  return {answer.taken, answer.held_past_bound};
}

std::unique_ptr<ChildProgram> ReplayHostServices::start_program(
    const std::filesystem::path& program, const std::vector<std::string>&,
    const std::filesystem::path&, const std::vector<std::string>& environment, bool) {
  if (next_run_ >= recording_.child_runs.size())
    throw ReplayDiverged("the replay has gone another way: the machine started " +
                         program.filename().string() + ", and the recording has no more runs");
  const RecordedChildRun& run = recording_.child_runs[next_run_++];
  if (dos_program_name(run.program) != dos_program_name(program))
    throw ReplayDiverged("the replay has gone another way: the machine started " +
                         program.filename().string() + " where the recording has " + run.program);
  const std::filesystem::path folder = result_folder_of(environment);
  // Written before the child is handed over, so the file is in place before the machine can ask
  // for the program's end. The folder comes from this replay's environment, not from the
  // recording.
  if (run.result_file && !folder.empty()) leave_result_file(folder, *run.result_file);
  return std::make_unique<StandInChild>(run);
}
