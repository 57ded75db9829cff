#pragma once
// DOS file services on a case-sensitive host disk. A DOS name is looked up in the current
// directory case-insensitively; "X.EXE" also finds the host executable "x"; names starting
// with a dot are hidden. Every failure is raised as the matching error report.
// A shared folder (an installed game) may lie under the current directory: a name not found
// in the current directory is read from it, while everything written goes to the current one.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "seam/byte_stream.h"

enum class FileMode { input, output, record };

class DosDisk {
 public:
  explicit DosDisk(std::filesystem::path current_directory);
  ~DosDisk();
  DosDisk(const DosDisk&) = delete;
  DosDisk& operator=(const DosDisk&) = delete;

  const std::filesystem::path& current_directory() const { return cwd_; }
  // The read-only folder under the current directory (empty: none).
  void set_shared_directory(std::filesystem::path shared) { shared_ = std::move(shared); }
  const std::filesystem::path& shared_directory() const { return shared_; }

  // The host path a DOS name stands for, if such a file exists (any case; directories too).
  std::optional<std::filesystem::path> find(std::string_view dos_name) const;
  // The program file a DOS name stands for. Programs come from the game's own folder: the
  // shared one when there is one, never the player's folder over it, which holds data alone.
  std::optional<std::filesystem::path> find_program(std::string_view dos_name) const;
  // One name read from a host file outside both folders, whatever they hold: the module that
  // is both game and checker, which its checker sums as the game it vouches for. Read only.
  void set_stand_in(std::string dos_name, std::filesystem::path file);
  // An ordinary, visible file of that name exists (no directory, no dot file).
  bool ordinary_file_exists(std::string_view dos_name) const;
  // The host path to create for a DOS name: an existing file of any case, else the name as given.
  std::filesystem::path path_for_create(std::string_view dos_name) const;

  // Channels (1-15), as BASIC numbered them.
  void open_file(std::string_view name, int channel, FileMode mode, int record_length = 0);
  void close_file(int channel);
  void close_all();
  void read_record(int channel, int32_t record_number, std::span<uint8_t> buffer);
  void write_record(int channel, int32_t record_number, std::span<const uint8_t> buffer);
  int16_t read_number(int channel);
  void write_text(int channel, std::string_view text);  // output mode
  void delete_file(std::string_view name);

  // Find first/next over the current directory: ordinary visible files whose 8.3 name
  // matches the pattern; returns the name in upper case as DOS would, or nothing at the end.
  std::optional<std::string> find_first(std::string_view pattern);
  std::optional<std::string> find_next();

  // DOS handles for the checker's own routines (open 0x3D, read 0x3F, seek 0x42, close 0x3E).
  // They return a DOS error code (0 on success).
  uint16_t handle_open(std::string_view name, uint16_t access_mode, uint16_t& handle);
  uint16_t handle_read(uint16_t handle, std::span<uint8_t> buffer, uint16_t& bytes_read);
  uint16_t handle_seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t& position);
  uint16_t handle_close(uint16_t handle);

  // The open files by name (within the current directory) and position, and the search in
  // progress. load opens them again in a fresh disk on the same folder, refusing a name that
  // leaves the folder or a file that is gone; swap_open_files then hands them to the
  // machine's own disk (the other closes what it gets back when it is dropped).
  void save(ByteWriter& out) const;
  void load(ByteReader& in);
  void swap_open_files(DosDisk& other);

  // The error report's message for a host errno.
  static const char* message_for_errno(int error_number);
  // Whether a host name has an 8.3 DOS form, and that form in upper case.
  static std::optional<std::string> dos_name_of(std::string_view host_name);
  static bool matches_pattern(std::string_view dos_name, std::string_view pattern);

 private:
  struct Channel {
    std::FILE* file = nullptr;
    FileMode mode = FileMode::input;
    int record_length = 0;
    std::filesystem::path path;  // to open it again in a machine loaded from a save
  };
  Channel& open_channel(int channel);
  std::optional<std::filesystem::path> stand_in_for(std::string_view dos_name) const;

  std::filesystem::path cwd_;
  std::filesystem::path shared_;
  std::string stand_in_name_;
  std::filesystem::path stand_in_file_;
  std::array<Channel, 16> channels_{};
  std::array<std::FILE*, 20> handles_{};
  std::array<std::filesystem::path, 20> handle_paths_{};
  std::array<bool, 20> handle_writable_{};
  std::vector<std::string> search_results_;
  size_t search_next_ = 0;
};
