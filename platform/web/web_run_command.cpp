// run_command in a browser, where no process can be started: the page runs the program's
// own module (the program file's bytes, from the game folder) with a copy of the folder,
// and copies back what it changed. Its output goes onto the text screen as on the desktop.
#include <emscripten.h>

#include <array>
#include <string>

#include "platform/ansi_console.h"
#include "platform/pc.h"

namespace {

constexpr size_t max_command_line = 124;

// Resolves to the program's exit status, or -1 when the file is no program the page can run.
EM_ASYNC_JS(int, zorb_run_program, (const char* path, const char* arguments, const char* directory), {
  return await Module.zorb.runProgram(UTF8ToString(path), UTF8ToString(arguments), UTF8ToString(directory));
});
// Moves up to `capacity` bytes of the last program's output into `out`; returns how many.
EM_JS(int, zorb_take_program_output, (char* out, int capacity), {
  return Module.zorb.takeProgramOutput(out, capacity);
});

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

void Pc::run_command(std::string_view command_line) {
  if (command_line.size() > max_command_line) raise_error(illegal_function_call);
  std::string_view line = trim_blanks(command_line);
  if (line.empty()) return;  // no command: nothing to run
  size_t end = line.find_first_of(" \t");
  std::string program(line.substr(0, end));
  std::string arguments(end == std::string_view::npos ? std::string_view() : trim_blanks(line.substr(end)));

  std::optional<std::filesystem::path> path = disk().find(program);
  if (!path && program.find('.') == std::string::npos) path = disk().find(program + ".EXE");
  std::error_code ignored;
  if (!path || !std::filesystem::is_regular_file(*path, ignored)) raise_error(illegal_function_call);

  const std::string directory = disk().current_directory().string();
  if (zorb_run_program(path->c_str(), arguments.c_str(), directory.c_str()) < 0) {
    raise_error(illegal_function_call);
  }
  AnsiConsole console;
  std::array<char, 4096> buffer;
  while (int n = zorb_take_program_output(buffer.data(), int(buffer.size()))) {
    std::string_view bytes(buffer.data(), size_t(n));
    console.feed(display(), bytes);
    if (terminal_mirror) terminal_mirror(bytes);
  }
}
