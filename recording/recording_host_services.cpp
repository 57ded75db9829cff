/*
 * Runs the machine's child programs through the real host services and tells a Recorder what each
 * one answered. start_program starts the real program, opens a run for it in the recorder and
 * returns a RecordingChild around it. That wrapper passes each call on and notes the answer under
 * its run number. When ended first reports a status, it also takes in the result file, from the
 * folder named in the program's environment.
 */
#include "recording/recording_host_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "host/plain_file.h"
#include "host/result_file.h"

namespace {

// A result file as it stands, up to one byte past what a result may hold (the game then
// refuses it, and so does the replay).
std::optional<std::string> read_result_file(const std::filesystem::path& folder) {
  // No folder, or no file that opens, gives nothing, and the run's result_file stays unset; an
  // empty file gives an empty string instead.
  if (folder.empty()) return std::nullopt;
  const int fd = open_plain_file(folder, RESULT_FILE_NAME, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::array<char, max_result_file_bytes + 1> buffer{};
  size_t got = 0;
  // One read may return less than was asked for, so it repeats until the end of the file, an error
  // or a full buffer.
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  return std::string(buffer.data(), got);
}

class RecordingChild : public ChildProgram {
 public:
  RecordingChild(std::unique_ptr<ChildProgram> inner, Recorder& recorder, size_t run,
                 std::filesystem::path result_folder)
      : inner_(std::move(inner)),
        recorder_(recorder),
        run_(run),
        result_folder_(std::move(result_folder)) {}

  ptrdiff_t read_output(std::span<char> into) override {
    // The real call goes first, since `into` holds the bytes to note only once it has returned.
    const ptrdiff_t n = inner_->read_output(into);
    note(ChildCallKind::read_output, n, into);
    return n;
  }
  bool send_key(std::span<const uint8_t> bytes) override {
    const bool sent = inner_->send_key(bytes);
    recorder_.child_call(run_, ChildCallKind::send_key, sent ? 1 : 0);
    return sent;
  }
  bool input_unread() override {
    const bool unread = inner_->input_unread();
    recorder_.child_call(run_, ChildCallKind::input_unread, unread ? 1 : 0);
    return unread;
  }
  ptrdiff_t read_key_waits(std::span<char> into) override {
    const ptrdiff_t n = inner_->read_key_waits(into);
    note(ChildCallKind::read_key_waits, n, into);
    return n;
  }
  void answer_key_wait() override {
    // This call has no answer, so it is noted with value 0 just to keep its place in the order.
    recorder_.child_call(run_, ChildCallKind::answer_key_wait, 0);
    inner_->answer_key_wait();
  }
  void end_key_waits() override {
    // Only a program that broke off the handshake is taken off it.
    recorder_.checker_on_host_clock();
    recorder_.child_call(run_, ChildCallKind::end_key_waits, 0);
    inner_->end_key_waits();
  }
  std::optional<int> ended() override {
    const std::optional<int> status = inner_->ended();
    // The result is read once, at the first status seen and before the caller learns of the end,
    // so the caller has not yet acted on it. Later calls still note the status but leave the file
    // alone.
    if (status && !result_taken_) {
      result_taken_ = true;
      if (auto result = read_result_file(result_folder_))
        recorder_.child_result(run_, std::move(*result));
    }
    recorder_.child_call(run_, ChildCallKind::ended, status ? *status : -1);
    return status;
  }
  bool wait(int timeout_ms, WaitFor what) override {
    // Only the answer is noted, not the timeout or what was waited for. The result file is left
    // for ended to take in.
    const bool end = inner_->wait(timeout_ms, what);
    recorder_.child_call(run_, ChildCallKind::wait, end ? 1 : 0);
    return end;
  }
  // Saving asks nothing of the program that a replay would have to give back.
  bool saves_with_machine() const override { return inner_->saves_with_machine(); }
  void save(ByteWriter& out) const override { inner_->save(out); }

 private:
  // A count of 0 or -1 is noted without bytes, which lets the recorder merge repeated empty reads
  // into one entry.
  void note(ChildCallKind kind, ptrdiff_t n, std::span<char> into) {
    const std::string_view bytes =
        n > 0 ? std::string_view(into.data(), size_t(n)) : std::string_view();
    recorder_.child_call(run_, kind, n, bytes);
  }

  std::unique_ptr<ChildProgram> inner_;
  // Held by reference, so the recorder must outlive each child it was given to.
  Recorder& recorder_;
  size_t run_;
  std::filesystem::path result_folder_;
  bool result_taken_ = false;
};

}  // namespace

// The "=" in the prefix keeps a longer variable name from matching. If the variable is given twice
// the last one counts, and if it is missing the path is empty, which read_result_file answers with
// nothing.
std::filesystem::path result_folder_of(const std::vector<std::string>& environment) {
  const std::string prefix = std::string(result_folder_variable) + "=";
  std::filesystem::path folder;
  for (const std::string& variable : environment)
    if (variable.compare(0, prefix.size(), prefix) == 0) folder = variable.substr(prefix.size());
  return folder;
}

std::unique_ptr<ChildProgram> RecordingHostServices::start_program(
    const std::filesystem::path& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& folder, const std::vector<std::string>& environment,
    bool offer_key_waits) {
  // The program is started before its run is opened, so a start that throws leaves no run in the
  // recording.
  std::unique_ptr<ChildProgram> child =
      inner_.start_program(program, arguments, folder, environment, offer_key_waits);
  // Without the handshake the program runs at the host's speed from the start.
  if (!offer_key_waits) recorder_.checker_on_host_clock();
  // Only the file name is recorded, without the folders of this host.
  const size_t run = recorder_.start_child(program.filename().string());
  return std::make_unique<RecordingChild>(std::move(child), recorder_, run,
                                          result_folder_of(environment));
}
