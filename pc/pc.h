#pragma once
// The virtual PC and the primitives both programs stand on. The game calls these; they
// drive the virtual devices (display, BIOS data area, keyboard, speaker, disk); a Backend
// connects those to the real machine. Nothing here waits: a routine that waits returns a
// Step (seam/step.h) and whoever steps it moves the clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "seam/backend.h"
#include "devices/display.h"
#include "dos/dos_disk.h"
#include "seam/errors.h"
#include "host/host_services.h"
#include "devices/keyboard.h"
#include "pc/machine_port.h"
#include "devices/memory.h"
#include "devices/music_state.h"
#include "devices/speaker.h"
#include "seam/step.h"
#include "seam/types.h"

struct ProgramInProgress;

// A routine that polls the keys or the clock on and on without ever returning a wait: it
// would spin forever in a machine that only moves when the routine returns.
struct PollWithoutWait : std::logic_error {
  PollWithoutWait()
      : std::logic_error("a routine polled the machine without waiting between its polls") {}
};

// The registers of a software interrupt, in this order.
struct DosRegisters {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0, ds = 0, es = 0;
  auto fields() { return std::tie(ax, bx, cx, dx, bp, si, di, flags, ds, es); }
};

class Pc {
 public:
  static constexpr double refresh_hz = 70.086;
  static constexpr double tick_hz = 1193180.0 / 65536.0;

  Pc(Backend& backend, ModuleName module, std::filesystem::path current_directory);
  // The same on the given host services (the other makes the edition's own, make_host_services).
  Pc(Backend& backend, ModuleName module, std::filesystem::path current_directory,
     HostServices& host);
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // Back to how the program found the machine at its first start (a restart): text screen
  // blank in colour 7, DAC at power-on, speaker silent, random state, music settings,
  // delay calibration and memory segment at their start values; the keyboard ring stays.
  void reset_for_restart();

  ModuleName module() const { return module_; }
  Backend& backend() { return backend_; }
  Display& display() { return display_; }
  Memory& memory() { return memory_; }
  Keyboard& keyboard() { return keyboard_; }
  Speaker& speaker() { return speaker_; }
  DosDisk& disk() { return disk_; }
  MusicState& music() { return music_; }
  // The part of the machine a backend sees.
  MachinePort& port() { return port_; }
  // Starting other programs, saving files durably.
  HostServices& host() { return *host_; }

  // --- Graphics screen -------------------------------------------------------------
  void set_graphics_mode();
  void clear_screen();  // the graphics screen to 0, or the text screen blank with the cursor home
  void set_pixel(int x, int y, int colour);
  int16_t get_pixel(int x, int y) const;
  void draw_line(int x1, int y1, int x2, int y2, int colour, int16_t style, LineKind kind);
  // dest: the destination array from the given element to its end.
  void get_sprite(int x1, int y1, int x2, int y2, std::span<int16_t> dest);
  void put_sprite(int x, int y, std::span<const int16_t> sprite, PutMode mode);
  // Like put_sprite, but the part of the sprite off the screen is dropped (the one place the
  // game may overrun an edge: the last invader of a march carried past a side by a grown step).
  void put_sprite_clipped(int x, int y, std::span<const int16_t> sprite, PutMode mode);
  void set_palette_entry(int index, int32_t colour);
  void out_port(uint16_t port, uint8_t value);
  uint8_t in_port(uint16_t port);
  double next_retrace_s();  // the next display refresh: a stepped routine's wait for the retrace

  // --- Keys, clock, random numbers ---------------------------------------------------
  std::string read_key();  // 0, 1 or 2 bytes; never waits
  float clock_seconds();
  // ((h * 60 + m) * 60 + s) * 100 + c, divided by 100: the clock's reading at h:m:s.c.
  static float time_of_day_seconds(int hour, int minute, int second, int hundredths);
  uint32_t tick_count();  // BIOS ticks since midnight
  float random_unit();
  void seed_random(double value);
  uint32_t random_state() const { return random_state_; }
  void set_random_state(uint32_t state) { random_state_ = state & 0xFFFFFF; }

  // --- Memory ------------------------------------------------------------------------
  void set_memory_segment(std::optional<uint16_t> segment = std::nullopt);
  uint8_t peek_byte(int offset);
  void poke_byte(int offset, int value);
  // A bump allocator in the program's data segment, for buffers handed to DOS.
  uint16_t allocate_data(uint16_t bytes);

  // --- Files and memory images ---------------------------------------------------------
  // Loads a memory-image file into dest (refuses one that would overrun it or is cut short).
  void load_image_file(std::string_view name, std::span<int16_t> dest);

  // --- Text screen -------------------------------------------------------------------
  void set_text_mode();
  void set_text_colour(int colour);
  void print_text(std::string_view text, bool line_break);
  // A copy of everything the text console shows goes here too, as terminal bytes (tallyr by hand).
  std::function<void(std::string_view)> terminal_mirror;

  // --- Programs and the operating system -----------------------------------------------
  // The program being run (pc/program_run.h), while the machine waits for it and until it
  // is dropped: its host side, which a save of the machine holds only for a child run
  // in-process.
  ProgramInProgress& hold_program(std::unique_ptr<ProgramInProgress> program);
  ProgramInProgress* program_in_progress() { return program_.get(); }
  bool waiting_for_program() const;
  // Ends the program if it still runs, and removes what its run kept.
  void drop_program();
  [[noreturn]] void restart_program(std::string_view program_file);
  [[noreturn]] void end_program(int status = 0);
  void call_dos(int& interrupt_number, const DosRegisters& in, DosRegisters& out);
  // The program's command tail (tallyr's "L").
  std::string command_tail;
  // What the game says at every start above its instructions: a folder it plays without.
  std::vector<std::string> start_notice;
  // The last error report shown, for tools that watch a run (empty when none).
  std::string last_error_report;

  // --- Time and waiting ----------------------------------------------------------------
  double now_s() { return backend_.now_s(); }
  // What the end of every wait does (the idle polls forgotten, key repeats caught up): the
  // stepper calls it where it resumes a stepped routine after its wait.
  void wait_ended();
  uint64_t refresh_index(double t_s) const;     // refreshes passed by machine time t
  double refresh_time_s(uint64_t index) const;  // when refresh `index` happens
  // Counts a poll that found nothing; a long run of them with no wait between is a routine
  // that forgot to return its wait, and throws PollWithoutWait rather than spin.
  void note_idle_poll();
  // poll_key's pacing, an empty poll with no refresh passed since the previous one waiting:
  // the time the routine is to wait until, if this poll waits.
  std::optional<double> empty_key_poll_pace_s();
  // Called by the backend for every input event.
  void keyboard_event(const KeyEvent& key);
  // Whether a game is being played (its waves, from the first caption to the game's end): a
  // desktop backend then keeps the desktop's shortcuts from the game's keys.
  void set_game_in_play(bool in_play) { game_in_play_ = in_play; }
  bool game_in_play() const { return game_in_play_; }
  // Whether the program reads typed text (the name entry): a backend with a keyboard of its
  // own on the screen shows it then.
  void set_typing_wanted(bool wanted) { typing_wanted_ = wanted; }
  bool typing_wanted() const { return typing_wanted_; }

  // --- Saving the whole machine (pc_state.cpp) -----------------------------------------
  // Every device, the disk's open files, the Pc's own fields and the clock. Loading takes
  // two steps so a refused blob changes nothing: read_state reads and checks all of it,
  // opening the saved files again; restore_state sets the backend's clock (BlobRefused, with
  // nothing changed, where it cannot be set) and then takes the rest up.
  struct Saved;
  // Refused (BlobRefused) while a program run by run_command that is a process of the
  // host's has not ended: part of where the machine stands is then that process's. A program
  // run in-process is saved with the machine (pc/program_in_progress.h).
  void save_state(ByteWriter& out) const;
  std::unique_ptr<Saved> read_state(ByteReader& in) const;
  void restore_state(Saved& saved);

  // Delay calibration (reset by a restart).
  int32_t loops_per_tick = 0;
  float tick_mark = 0;

 private:
  Backend& backend_;
  ModuleName module_;
  Display display_;
  Memory memory_;
  Keyboard keyboard_;
  Speaker speaker_;
  DosDisk disk_;
  MusicState music_;
  MachinePort port_{*this};
  uint32_t random_state_ = 327680;
  uint16_t segment_ = program_data_segment;
  uint16_t data_top_ = 0x100;
  bool game_in_play_ = false;
  bool typing_wanted_ = false;
  uint32_t idle_polls_ = 0;
  uint64_t last_empty_poll_refresh_ = UINT64_MAX;
  uint16_t dta_offset_ = 0;
  uint16_t dta_segment_ = program_data_segment;
  std::unique_ptr<HostServices> own_host_;  // when none was given
  HostServices* host_;
  std::unique_ptr<ProgramInProgress> program_;  // gone before the host services that made it
};
