#pragma once
// What the programs need from the host that a PC did not have: files saved so that a power
// cut cannot cost them, and another program started and talked to. The desktop's are POSIX
// (posix_host_services.cpp); an edition without processes or with a file store of its own
// supplies its own implementation and its own make_host_services().
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/host_files.h"

class ByteReader;
class ByteWriter;

// A program started by HostServices::start_program. Every call returns at once except
// wait(); dropping the object ends the program if it still runs.
class ChildProgram {
 public:
  virtual ~ChildProgram() = default;

  static constexpr ptrdiff_t end_of_output = -1;
  // Up to `into.size()` bytes of what the program has written: the count, 0 when nothing is
  // waiting, or end_of_output once it has closed its output.
  virtual ptrdiff_t read_output(std::span<char> into) = 0;
  // One key's bytes to its input, whole or not at all (false: not now).
  virtual bool send_key(std::span<const uint8_t> bytes) = 0;
  // Whether bytes sent to its input are still waiting for it to read them.
  virtual bool input_unread() = 0;

  // The key-wait handshake (key_wait_handshake.h), for a program started with it offered:
  // what the program has said since the last call (at most `into.size()` bytes, 0 when
  // nothing, end_of_output once the channel is closed), the answer that a refresh passed
  // without a key, and closing the channel (the program then goes by the host clock).
  virtual ptrdiff_t read_key_waits(std::span<char> into) = 0;
  virtual void answer_key_wait() = 0;
  virtual void end_key_waits() = 0;

  // Its exit status once it has ended (a signal's end counts as 128 + the signal); what it
  // started and left running is ended then.
  virtual std::optional<int> ended() = 0;

  struct WaitFor {
    bool output = false;     // something to read_output
    bool key_waits = false;  // something to read_key_waits
    bool end = false;        // its end (where the host can tell it at once)
  };
  // Sleeps until one of `what` is ready or `timeout_ms` passed; true when its end was seen.
  virtual bool wait(int timeout_ms, WaitFor what) = 0;

  // A program whose whole state is plain data (one run in-process, on a machine of its own)
  // is saved with the machine that runs it, and taken up again by
  // HostServices::resume_program; a process of the host's cannot be.
  virtual bool saves_with_machine() const { return false; }
  virtual void save(ByteWriter& out) const;
};

class HostServices {
 public:
  virtual ~HostServices() = default;

  // The file operations a durable save is made of (safe_save.h).
  virtual HostFiles& files() = 0;

  // Starts the program file `program` in `folder` with `arguments`, word by word (never
  // through a shell), with the key-wait handshake when `offer_key_waits`, and the variables
  // of `environment` ("NAME=value") set for it where the host has an environment. A file
  // that is no program it can start is an "Illegal function call", a host out of room "Out
  // of memory".
  virtual std::unique_ptr<ChildProgram> start_program(const std::filesystem::path& program,
                                                      const std::vector<std::string>& arguments,
                                                      const std::filesystem::path& folder,
                                                      const std::vector<std::string>& environment,
                                                      bool offer_key_waits) = 0;

  // A program saved by ChildProgram::save, taken up again where it stood, in `folder` with
  // `environment` as start_program gives them (the folders of the machine it now runs in).
  // Bytes that are no such program's, or a host that saves none, are refused (BlobRefused).
  virtual std::unique_ptr<ChildProgram> resume_program(const std::filesystem::path& program,
                                                       const std::filesystem::path& folder,
                                                       const std::vector<std::string>& environment,
                                                       ByteReader& saved);

  // A try for a lock that other programs in the folder share (dos/file_name_lock.h): whether
  // it was taken, and whether another has held it for the whole bound of the wait. Another
  // program and the host's clock decide it, so a recording writes the host's answer down and
  // a replay gives back the recorded one instead.
  struct LockTry {
    bool taken = false;
    bool held_past_bound = false;
  };
  virtual LockTry answer_lock_try(LockTry host_answer) { return host_answer; }
};

// The host services of the edition being built: POSIX on the desktop.
std::unique_ptr<HostServices> make_host_services();
