#pragma once
// The host's side of a program the machine runs (run_command): the started child, what it
// writes on its way to the text screen, the keys on their way to it, and the handshake's
// state. It lives in the Pc while the machine waits for the program, since a process of the
// host's is not plain data; a stepped run (pc/program_run.h) keeps only where it stands. A
// child that is plain data (ChildProgram::saves_with_machine) is saved with the machine,
// and so is all of this but the host's clock, which a loaded run starts afresh.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dos/ansi_console.h"
#include "host/host_services.h"
#include "host/scratch_folder.h"

class ByteReader;
class ByteWriter;
class DosDisk;
class Pc;
class Memory;

// Keys go to the child one at a time, and leave the keyboard ring only once the child has
// read them: a key it never reads stays for the game, as the shared BIOS buffer kept it.
class KeyForwarder {
 public:
  explicit KeyForwarder(ChildProgram& child) : child_(child) {}

  // Whether a key was sent by this call. With send_more false, only settles whether the key
  // on its way was read.
  bool pass_keys(Memory& memory, bool send_more = true);
  // One key at most, for a child that asked for one (see ProgramInProgress): whether one was
  // sent. A key sent before and still unread is no answer: the child asked all the same.
  bool pass_one_key(Memory& memory);

  void save(ByteWriter& out) const;
  void load(ByteReader& in);

 private:
  ChildProgram& child_;
  bool in_flight_ = false;
  bool one_key_ = false;
};

// What the child writes, onto the text screen. At most a share of it each refresh, so that a
// child that prints without end cannot hold the machine inside one refresh; the rest waits
// in the pipe (and the child with it) for the next.
class OutputShower {
 public:
  // Room for a whole text screen with a colour change at every cell.
  static constexpr size_t bytes_per_refresh = 16 * 1024;
  // After the child's end, what it left in the pipe (a pipe holds 64 KiB).
  static constexpr size_t bytes_after_end = 256 * 1024;

  OutputShower(Pc& pc, ChildProgram& child) : pc_(pc), child_(child) {}

  // Whether to wake for output: open, and not past this refresh's share.
  bool wanted();
  void show();
  void show_rest();

  void save(ByteWriter& out) const;
  void load(ByteReader& in);

 private:
  void settle_refresh();
  void read_into_console(size_t& left);

  Pc& pc_;
  ChildProgram& child_;
  AnsiConsole console_;
  bool open_ = true;
  uint64_t refresh_ = UINT64_MAX;
  size_t left_ = 0;
};

struct ProgramInProgress {
  ProgramInProgress(Pc& pc, std::unique_ptr<ChildProgram> started, std::string file_name,
                    std::unique_ptr<ScratchFolder> kept_folder)
      : child(std::move(started)),
        output(pc, *child),
        keys(*child),
        program_file_name(std::move(file_name)),
        folder(std::move(kept_folder)) {}

  std::unique_ptr<ChildProgram> child;
  OutputShower output;
  KeyForwarder keys;
  std::string program_file_name;
  // A folder made for this run (the checker's result folder), removed with the run.
  std::unique_ptr<ScratchFolder> folder;

  // The handshake, while the child has virtual time at its key waits.
  double last_word_host_s = 0;
  bool hello = false;
  bool channel_open = true;
  bool reading_words = false;  // inside the words read last, not yet all answered
  std::array<char, 256> words{};
  size_t words_count = 0;
  size_t words_next = 0;
  // The host clock's pace, once the child goes by it.
  double next_refresh_host_s = 0;
  bool finished = false;
};

// The program the machine waits for, as bytes (pc/program_state.cpp): a boolean, then, when
// one runs, its run and the child's own bytes. A child that is the host's process is
// refused (BlobRefused, saying so).
void save_program_in_progress(ByteWriter& out, const ProgramInProgress* run);
// Read back and checked, the child taken up again by the host services in the folders of
// `pc`'s disk, for `pc` to hold once the rest of its state is taken up; none when none was
// saved. A run that kept a folder gets one made afresh, or, with `takes_running_folder`
// set, the folder of the run of the same program `pc` holds now, to be moved over when the
// saved run is taken up.
std::unique_ptr<ProgramInProgress> read_program_in_progress(ByteReader& in, Pc& pc,
                                                            bool& takes_running_folder);
