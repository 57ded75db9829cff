#include "checker/in_process_tallyr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "checker/checker_table.h"
#include "checker/tallyr.h"
#include "dos/game_folder.h"
#include "host/key_wait_handshake.h"
#include "host/result_file.h"
#include "machine/machine_clock.h"
#include "pc/pc.h"
#include "pc/pc_saved.h"
#include "pc/program.h"
#include "seam/byte_stream.h"
#include "seam/record_bytes.h"
#include "seam/zero_runs.h"

namespace {

// The game the checker vouches for: the first file of its table.
constexpr const char* game_file_name = "ZORBALON.EXE";
// Far more than the built-in table's few hundred numbers.
constexpr uint32_t most_table_entries = 1u << 16;
// What the checker may have said and printed and the machine not yet read: a few screens.
constexpr size_t most_unread_bytes = 1u << 20;

// The checker's machine saved is mostly zeros (its graphics memory, never shown).
constexpr size_t most_machine_bytes = 8u << 20;

std::string variable(const std::vector<std::string>& environment, std::string_view name) {
  const std::string prefix = std::string(name) + "=";
  for (const std::string& entry : environment)
    if (entry.starts_with(prefix)) return entry.substr(prefix.size());
  return {};
}

class InProcessTallyr final : public ChildProgram {
 public:
  InProcessTallyr(InProcessTallyrSetup setup, const std::filesystem::path& folder,
                  const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment)
      : clock_(12 * 3600.0, Backend::Date{}),
        pc_(clock_, ModuleName::tallyr, folder),
        table_(std::move(setup.table)) {
    lay_out(setup.game_file, environment);
    for (const std::string& word : arguments)
      pc_.command_tail += (pc_.command_tail.empty() ? "" : " ") + word;
    setting_ = tallyr_setting(table_, result_folder_);
    words_ += hello_byte;
    run();
  }

  // A saved run (see save) taken up in the folders of the machine it now runs in.
  InProcessTallyr(const std::filesystem::path& game_file, const std::filesystem::path& folder,
                  const std::vector<std::string>& environment, ByteReader& in)
      : clock_(12 * 3600.0, Backend::Date{}), pc_(clock_, ModuleName::tallyr, folder) {
    lay_out(game_file, environment);
    const uint32_t entries = in.u32();
    if (entries > most_table_entries) throw BlobRefused("the saved checker's table is too long");
    table_.resize(entries);
    for (int32_t& entry : table_) entry = in.i32();
    try {
      setting_ = tallyr_setting(table_, result_folder_);
    } catch (const ProgramError&) {
      throw BlobRefused("the saved checker's table cannot be read");
    }
    // The saved pages point into these bytes until they are taken up, below.
    const std::vector<uint8_t> machine = read_zero_runs(in, most_machine_bytes);
    ByteReader machine_in(machine);
    std::unique_ptr<Pc::Saved> saved = pc_.read_state(machine_in);
    machine_in.expect_end();
    load_record(in, run_);
    life_.at = in.enumeration(ProgramLife::At::ended);
    life_.status = in.i32();
    // Between two refreshes a run stands only in its key wait, at its end, or in an error
    // report's wait (wherever the error came).
    if (life_.at == ProgramLife::At::body && run_.at != TallyrRun::At::key_poll_again &&
        run_.at != TallyrRun::At::finished)
      throw BlobRefused("the saved checker stands where it never waits");
    wake_s_ = in.f64();
    if (!std::isfinite(wake_s_) || wake_s_ < 0)
      throw BlobRefused("the saved checker's wake-up time is out of range");
    words_ = in.text(most_unread_bytes);
    output_ = in.text(most_unread_bytes);
    if (in.boolean()) status_ = in.i32();
    pc_.restore_state(*saved);
  }

  ptrdiff_t read_output(std::span<char> into) override {
    const size_t n = std::min(into.size(), output_.size() - output_read_);
    std::copy_n(output_.data() + output_read_, n, into.data());
    output_read_ += n;
    if (n == 0 && status_) return end_of_output;
    return ptrdiff_t(n);
  }

  bool send_key(std::span<const uint8_t> bytes) override {
    if (status_ || bytes.empty()) return false;
    // A two-byte key is a zero and its scan code; a byte alone is its character.
    if (bytes.size() == 2 && bytes[0] == 0)
      pc_.port().type_entry(0, bytes[1]);
    else
      pc_.port().type_entry(bytes[0], 0);
    go_on();
    return true;
  }
  bool input_unread() override { return !status_ && pc_.port().key_waiting(); }

  ptrdiff_t read_key_waits(std::span<char> into) override {
    const size_t n = std::min(into.size(), words_.size());
    std::copy_n(words_.data(), n, into.data());
    words_.erase(0, n);
    return ptrdiff_t(n);
  }
  void answer_key_wait() override { go_on(); }
  void end_key_waits() override {}
  std::optional<int> ended() override { return status_; }
  bool wait(int, WaitFor what) override { return what.end && status_.has_value(); }

  // The table, the checker's machine and where its run stands; none of the folders, which
  // are the machine's that takes it up.
  bool saves_with_machine() const override { return true; }
  void save(ByteWriter& out) const override {
    out.u32(uint32_t(table_.size()));
    for (int32_t entry : table_) out.i32(entry);
    machine_bytes_.clear();
    ByteWriter machine(machine_bytes_);
    pc_.save_state(machine);
    write_zero_runs(out, machine_bytes_);
    save_record(out, run_);
    out.enumeration(life_.at);
    out.i32(life_.status);
    out.f64(wake_s_);
    out.text(words_);
    out.text(std::string_view(output_).substr(output_read_));
    out.boolean(status_.has_value());
    if (status_) out.i32(*status_);
  }

 private:
  void lay_out(const std::filesystem::path& game_file,
               const std::vector<std::string>& environment) {
    pc_.disk().set_shared_directory(variable(environment, shared_folder_variable));
    if (!game_file.empty()) pc_.disk().set_stand_in(game_file_name, game_file);
    pc_.terminal_mirror = [this](std::string_view bytes) {
      for (char c : bytes) output_ += c == '\0' ? ' ' : c;
    };
    result_folder_ = variable(environment, result_folder_variable);
    if (!result_folder_.is_absolute()) result_folder_.clear();
  }

  // Runs to the checker's next key wait (telling the machine it waits) or to its end.
  void run() {
    const Step s = step(
        pc_, life_, [&] { return step_tallyr(pc_, setting_, run_); }, [&] { run_ = TallyrRun{}; });
    if (s.done()) {
      status_ = life_.status;
      return;
    }
    wake_s_ = s.until_s();
    words_ += waiting_byte;
  }
  // A key wait answered, by a key in the ring or a refresh passed: on from where it waited.
  void go_on() {
    if (status_) return;
    if (wake_s_ > clock_.now_s()) clock_.set_now_s(wake_s_);
    pc_.wait_ended();
    run();
  }

  MachineClock clock_;
  Pc pc_;
  std::vector<int32_t> table_;
  std::filesystem::path result_folder_;
  TallyrSetting setting_;
  TallyrRun run_;
  ProgramLife life_;
  double wake_s_ = 0;
  std::string words_;
  std::string output_;
  size_t output_read_ = 0;
  std::optional<int> status_;
  mutable std::vector<uint8_t> machine_bytes_;  // room kept for saves, one after another
};

}  // namespace

std::optional<std::vector<int32_t>> checker_table_from_text(std::string_view text) {
  std::array<std::string, checker_file_count> names;
  std::array<CheckedFile, checker_file_count> files{};
  std::istringstream lines{std::string(text)};
  std::string line;
  size_t count = 0;
  while (std::getline(lines, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::array<char, 16> name{};
    int32_t sum = 0;
    char end = 0;
    if (count == checker_file_count ||
        std::sscanf(line.c_str(), " {\"%15[^\"]\", %d}%c", name.data(), &sum, &end) != 3 ||
        end != ',')
      return std::nullopt;
    names[count] = name.data();
    files[count] = {names[count], sum};
    ++count;
  }
  if (count != checker_file_count) return std::nullopt;
  return checker_table(files);
}

std::unique_ptr<ChildProgram> start_in_process_tallyr(InProcessTallyrSetup setup,
                                                      const std::filesystem::path& folder,
                                                      const std::vector<std::string>& arguments,
                                                      const std::vector<std::string>& environment) {
  return std::make_unique<InProcessTallyr>(std::move(setup), folder, arguments, environment);
}

std::unique_ptr<ChildProgram> resume_in_process_tallyr(const std::filesystem::path& game_file,
                                                       const std::filesystem::path& folder,
                                                       const std::vector<std::string>& environment,
                                                       ByteReader& saved) {
  return std::make_unique<InProcessTallyr>(game_file, folder, environment, saved);
}
