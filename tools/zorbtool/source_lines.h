#pragma once
// Reading a data/ source line by line, with errors that point at the line.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sources.h"

class SourceLines {
 public:
  explicit SourceLines(const std::filesystem::path& path) : path_(path) {
    std::ifstream in(path);
    if (!in) throw ToolError(path.string() + ": cannot open");
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
  }
  bool done() const { return next_ >= lines_.size(); }
  // The next line, as it stands.
  const std::string& take() { return lines_.at(next_++); }
  int line_number() const { return int(next_); }  // of the line last taken
  [[noreturn]] void fail(const std::string& message) const {
    throw ToolError(path_.string() + ":" + std::to_string(line_number()) + ": " + message);
  }

 private:
  std::filesystem::path path_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// The line without a "# ..." comment and without blanks at either end.
inline std::string strip_comment(const std::string& line) {
  std::string text = line.substr(0, line.find('#'));
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A free line: empty or a "# " comment.
inline bool is_free_line(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos || line.rfind("# ", 0) == 0 ||
         line == "#";
}
