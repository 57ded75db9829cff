// The page's host services, where no process can be started: the page runs a program's
// own module (the program file's bytes, from the game folder) to its end on a copy of the
// folder, and copies back what it changed (programs.js). Its output is then read out as
// from a pipe, onto the text screen as on the desktop. Files are the page's file system,
// which the page keeps in the browser's storage.
#include <emscripten.h>

#include <string>

#include "seam/errors.h"
#include "host/host_services.h"

namespace {

// Resolves to the program's exit status, or -1 when the file is no program the page can run.
EM_ASYNC_JS(int, zorb_run_program, (const char* path, const char* arguments, const char* directory),
            {
              return await Module.zorb.runProgram(UTF8ToString(path), UTF8ToString(arguments),
                                                  UTF8ToString(directory));
            });
// Moves up to `capacity` bytes of the last program's output into `out`; returns how many.
EM_JS(int, zorb_take_program_output, (char* out, int capacity),
      { return Module.zorb.takeProgramOutput(out, capacity); });

// A program that has already run: what it wrote waits to be read, and it reads no keys,
// so they stay in the ring for the game.
class FinishedProgram : public ChildProgram {
 public:
  explicit FinishedProgram(int status) : status_(status) {}

  ptrdiff_t read_output(std::span<char> into) override {
    const int n = zorb_take_program_output(into.data(), int(into.size()));
    return n > 0 ? n : end_of_output;
  }
  bool send_key(std::span<const uint8_t>) override { return false; }
  bool input_unread() override { return false; }
  ptrdiff_t read_key_waits(std::span<char>) override { return end_of_output; }
  void answer_key_wait() override {}
  void end_key_waits() override {}
  std::optional<int> ended() override { return status_; }
  bool wait(int, WaitFor what) override { return what.end; }

 private:
  int status_;
};

class WebHostServices : public HostServices {
 public:
  HostFiles& files() override { return files_; }

  std::unique_ptr<ChildProgram> start_program(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              const std::filesystem::path& folder,
                                              const std::vector<std::string>&, bool) override {
    // The page's module has an environment of its own: it plays in the one folder the game
    // does, and leaves its result there.
    std::string words;
    for (const std::string& word : arguments) words += (words.empty() ? "" : " ") + word;
    const int status = zorb_run_program(program.c_str(), words.c_str(), folder.c_str());
    if (status < 0) raise_error(illegal_function_call);
    return std::make_unique<FinishedProgram>(status);
  }

 private:
  PosixHostFiles files_;
};

}  // namespace

std::unique_ptr<HostServices> make_host_services() { return std::make_unique<WebHostServices>(); }
