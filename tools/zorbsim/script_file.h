#pragma once
// Reading a key script from disk.
#include <string>

struct ScriptFileError {
  std::string message;
};

// The whole text of the script file at `path`, at most one byte past max_script_bytes
// (script_limits.h). Only a regular file is read: a pipe may have no writer and block for
// ever, and a device may never end. Throws ScriptFileError saying what is wrong.
std::string read_script_file(const std::string& path);
