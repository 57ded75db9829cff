#pragma once
// Running the built tallyr (and zorbtool) as real processes in a scratch copy of the game
// folder, and reading what tallyr wrote back as a text screen.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/display.h"

std::filesystem::path tool_from_environment(const char* variable);

// A fresh folder holding a copy of the built game folder; removed at the end.
struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  void change_byte(const std::string& name, size_t offset);
  void write(const std::string& name, const std::string& bytes);
  std::optional<std::string> read(const std::string& name) const;
  std::filesystem::path dir;
};

// A child with its stdin and stdout as pipes.
class ChildRun {
 public:
  ChildRun(const std::filesystem::path& program, const std::vector<std::string>& arguments,
           const std::filesystem::path& dir);
  ~ChildRun();
  void send(std::string_view bytes);
  void close_input();
  bool still_running_after_ms(int ms);
  // Waits for the end (at most timeout_ms, then kills it); returns all its output.
  std::string finish(int timeout_ms = 20000);
  int exit_status() const { return status_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  int status_ = -1;
  std::string output_text_;
  bool reaped_ = false;
  void drain();
};

// Runs a program to its end with stdin at once closed (or fed the given bytes, then closed).
std::string run_to_end(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments, const std::filesystem::path& dir,
                       std::string_view input = {});

// Terminal bytes as the game's text console shows them.
std::unique_ptr<Display> screen_of(std::string_view terminal_bytes);
std::string row_text(const Display& display, int row);  // trailing blanks dropped
uint8_t colour_at(const Display& display, int row, int column);
