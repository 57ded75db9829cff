/*
 * Stands in for the host when a test starts a program: nothing is run, and a scripted child serves
 * the text registered under the program's file name. Each child writes the keys it gets straight
 * into the keys_sent of the FakeHostServices that made it, so that object must outlive its
 * children.
 */
#include "tests/support/fake_host_services.h"

#include <algorithm>

#include "seam/errors.h"

namespace {

// Hands out its output a few bytes at a time, reads every key at once, and ends once all
// of its output has been read.
class ScriptedChild : public ChildProgram {
 public:
  ScriptedChild(std::string output, std::string& keys_sent)
      : output_(std::move(output)), keys_sent_(keys_sent) {}

  ptrdiff_t read_output(std::span<char> into) override {
    if (output_.empty()) return end_of_output;
    // At most five bytes a read, so twelve bytes arrive as 5, 5 and 2 and the reader has to join
    // them.
    const size_t n = std::min({into.size(), output_.size(), size_t(5)});
    std::copy_n(output_.begin(), n, into.begin());
    output_.erase(0, n);
    return ptrdiff_t(n);
  }
  bool send_key(std::span<const uint8_t> bytes) override {
    keys_sent_.append(bytes.begin(), bytes.end());
    return true;
  }
  bool input_unread() override { return false; }
  ptrdiff_t read_key_waits(std::span<char>) override { return end_of_output; }
  void answer_key_wait() override {}
  void end_key_waits() override {}
  std::optional<int> ended() override {
    return output_.empty() ? std::optional<int>(0) : std::nullopt;
  }
  // Returns at once whatever the first argument; only a wait for the end can succeed, once the
  // output is drained.
  bool wait(int, WaitFor what) override { return what.end && output_.empty(); }

 private:
  std::string output_;
  std::string& keys_sent_;
};

}  // namespace

std::unique_ptr<ChildProgram> FakeHostServices::start_program(
    const std::filesystem::path& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& folder, const std::vector<std::string>& environment,
    bool offer_key_waits) {
  const auto output = outputs.find(program.filename().string());
  // Looked up before recording, so a refused start adds nothing to starts.
  if (output == outputs.end()) raise_error(illegal_function_call);
  starts.push_back({program.filename().string(), arguments, folder, environment, offer_key_waits});
  return std::make_unique<ScriptedChild>(output->second, keys_sent);
}
