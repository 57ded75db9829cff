#pragma once
// A recording: everything that entered the virtual PC from outside during one run, so that a
// replay comes to the same end byte for byte. Times are display refreshes since power-on
// (refresh N is the Nth to pass, counted from 1): a backend hands input to the machine only
// as a refresh passes, so a refresh count says exactly when.
//
// Recording, in a backend's program:
//   Recorder recorder(header, fame_table);       // header: edition, build, game_file_sums(),
//                                                // the power-on clock (whole centiseconds)
//   RecordingHostServices host(real_host, recorder);
//   Pc pc(backend, ModuleName::zorbalon, folder, host);
//   ... at each input the backend delivers: recorder.key(refresh, key), release_all(refresh)
//   std::string bytes = write_recording(recorder.finish(last_refresh, end));
// Replaying:
//   Recording recording = read_recording(bytes);  // throws RecordingError, a person's message
//   game_files_difference(recording.header.game_files, game_file_sums(folder)) must be empty;
//   schedule recording.inputs at their refreshes, put fame_table in the player's folder, and
//   give the Pc a ReplayHostServices(recording, real_host), which stands in for the checker.
// The format (a header a person can read, then the coded events) is in HACKING.md.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "devices/keyboard.h"
#include "recording/recording_coder.h"
#include "seam/backend.h"

// Version 2 added the hall of fame's other files at power-on and the answers to its lock;
// a version 1 recording is still read, with neither.
inline constexpr int recording_version = 2;
inline constexpr int oldest_recording_version = 1;

// Refused bytes: not a recording, another version, cut short, changed, or not this game.
struct RecordingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One file of the game folder that the machine reads, by its upper-case name.
struct FileSum {
  std::string name;
  uint32_t crc32 = 0;
  bool operator==(const FileSum&) const = default;
};

struct RecordingHeader {
  std::string edition;  // the program that recorded it: "zorbsim", "window", "page"
  std::string build;    // its version
  std::vector<FileSum> game_files;
  int64_t start_clock_cs = 12 * 3600 * 100;  // time of day at power-on, centiseconds
  Backend::Date start_date{};
  uint64_t last_refresh = 0;  // the refresh the run came to
  std::string end;            // how it ended, in its program's words ("stopped 4200")
  // The checker broke off the key-wait handshake and went by the host clock: its run then
  // depended on the host's speed, and cannot be replayed exactly.
  bool checker_on_host_clock = false;
};

enum class MachineInputKind : uint8_t { key = 0, release_all = 1, typed = 2 };

// An input delivered as refresh `refresh` passed. A typed entry (a terminal's byte straight
// into the BIOS ring) keeps its character in key.layout_character and its scan code.
struct MachineInput {
  uint64_t refresh = 0;
  MachineInputKind kind = MachineInputKind::key;
  KeyEvent key{};
};

// One call the machine made of a program it ran, with what the program answered.
enum class ChildCallKind : uint8_t {
  read_output = 0,     // value: the count (or -1 for its end), bytes: what was read
  send_key = 1,        // value: 1 sent, 0 not now
  input_unread = 2,    // value: 1 or 0
  read_key_waits = 3,  // value and bytes as read_output
  answer_key_wait = 4,
  end_key_waits = 5,
  ended = 6,  // value: the exit status, or -1 while it runs
  wait = 7,   // value: 1 when its end was seen
};

struct ChildCall {
  ChildCallKind kind = ChildCallKind::read_output;
  int64_t value = 0;
  std::string bytes;
  uint32_t repeat = 1;  // the same call and answer this many times in a row
};

struct RecordedChildRun {
  std::string program;  // the program file's name
  std::vector<ChildCall> calls;
  std::optional<std::string> result_file;  // what it left in its result folder
};

// A file of the player's folder as it was at power-on.
struct DiskFile {
  std::string name;
  std::string bytes;
  bool operator==(const DiskFile&) const = default;
};

// The answer to one try for the hall of fame's lock, which another game may hold: taken, or
// not yet and whether its holder has kept it for the wait's whole bound (in host time).
struct LockAnswer {
  bool taken = false;
  bool held_past_bound = false;
  uint32_t repeat = 1;  // the same answer this many tries in a row
  bool operator==(const LockAnswer&) const = default;
};

struct Recording {
  RecordingHeader header;
  std::optional<std::string> fame_table;     // the hall-of-fame file at power-on, if any
  std::vector<DiskFile> fame_files;          // its backup and entries kept for later, if any
  std::vector<MachineInput> inputs;          // in the order delivered
  std::vector<RecordedChildRun> child_runs;  // in the order started
  // Every try for the hall of fame's lock, in order; a version 1 recording has none, and its
  // replay takes the lock of its own folder.
  bool lock_answers_recorded = true;
  std::vector<LockAnswer> lock_answers;
};

// Either coder reads what the other wrote (recording_coder.h).
std::string write_recording(const Recording& recording,
                            const RecordingCoder& coder = build_coder());
// Throws RecordingError: unknown version, cut short, a changed byte, a header it cannot read.
Recording read_recording(std::string_view bytes, const RecordingCoder& coder = build_coder());
// write_recording in its two steps: the events coded, and the file of `header` around coded
// events (for tests and fuzzing that damage the events behind a good header).
std::string code_events(const Recording& recording);
std::string seal_recording(const RecordingHeader& header, std::string_view events,
                           const RecordingCoder& coder = build_coder());
// The header's text as the file holds it (for zorbsim --info).
std::string header_text(const RecordingHeader& header);

// The power-on clock in a header's unit, and back as the machine takes it (whole seconds
// plus hundredths, as zorbsim's --clock computes it, so the two give the same double).
int64_t clock_centiseconds(double time_of_day_s);
double clock_seconds(int64_t centiseconds);
