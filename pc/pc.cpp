/*
 * Carries the machine's ports, keys, clock, random numbers, memory, text screen and program
 * control, mostly by checking arguments and passing the work to the device objects. Time comes
 * from the backend: routines that depend on it first bring the BIOS data area up to date, so a
 * poll through read_key and one through peek_byte see the same state. Empty key polls and clock
 * readings raise a shared idle count, which wait_ended clears. Ending or restarting a program
 * leaves by an exception once the disk's files are closed.
 */
#include "pc/pc.h"

#include <bit>
#include <cmath>

#include "pc/program_in_progress.h"

namespace {

// 1,573,040 ticks; tick_count wraps to 0 on reaching it.
constexpr uint32_t ticks_per_day = 0x1800B0;
// A run of this many polls with no wait between them counts as waiting for a refresh.
constexpr uint32_t idle_poll_limit = 20000;

const char* ansi_colour(int colour) {
  static const char* const codes[16] = {"\x1b[0;30m", "\x1b[0;34m", "\x1b[0;32m", "\x1b[0;36m",
                                        "\x1b[0;31m", "\x1b[0;35m", "\x1b[0;33m", "\x1b[0;37m",
                                        "\x1b[0;90m", "\x1b[0;94m", "\x1b[0;92m", "\x1b[0;96m",
                                        "\x1b[0;91m", "\x1b[0;95m", "\x1b[0;93m", "\x1b[0;97m"};
  // The mask folds colours 16 to 31 onto the same sixteen codes: 20 gives entry 4.
  return codes[colour & 15];
}

}  // namespace

Pc::Pc(Backend& backend, ModuleName module, std::filesystem::path current_directory)
    : backend_(backend),
      module_(module),
      disk_(std::move(current_directory)),
      own_host_(make_host_services()),
      host_(own_host_.get()) {
  keyboard_.reset();
}

// Here own_host_ stays null and the caller keeps ownership of host, which must outlive this Pc.
Pc::Pc(Backend& backend, ModuleName module, std::filesystem::path current_directory,
       HostServices& host)
    : backend_(backend), module_(module), disk_(std::move(current_directory)), host_(&host) {
  keyboard_.reset();
}

// Defined here because the header only declares ProgramInProgress, and destroying program_ needs
// the complete type.
Pc::~Pc() = default;

// Replaces and destroys a program already held. The reference lasts until drop_program, the next
// hold_program or a restore_state.
ProgramInProgress& Pc::hold_program(std::unique_ptr<ProgramInProgress> program) {
  program_ = std::move(program);
  return *program_;
}

bool Pc::waiting_for_program() const { return program_ && !program_->finished; }

void Pc::drop_program() { program_.reset(); }

// command_tail, start_notice and the game_in_play and typing_wanted flags are not touched, so they
// carry over into the restarted program.
void Pc::reset_for_restart() {
  // The BIOS keeps its keyboard ring and shift state across a program's restart.
  std::array<uint8_t, 0x40> keyboard_area{};
  // Copied out first, since memory_.reset() would otherwise lose the keys typed ahead.
  for (size_t i = 0; i < keyboard_area.size(); ++i) keyboard_area[i] = memory_.bios(uint16_t(i));
  const uint8_t right_hand_flags = memory_.bios(0x96);  // right Ctrl and Alt, still held
  memory_.reset();
  for (uint16_t i = 0x17; i < 0x3E; ++i) memory_.set_bios(i, keyboard_area[i]);
  memory_.set_bios(0x96, right_hand_flags);
  display_.power_on();
  speaker_.reset();
  music_ = MusicState{};
  random_state_ = 327680;
  segment_ = program_data_segment;
  data_top_ = 0x100;
  dta_offset_ = 0;  // a program starts with the transfer area DOS gives it
  dta_segment_ = program_data_segment;
  loops_per_tick = 0;
  tick_mark = 0;
  disk_.close_all();
  if (terminal_mirror) terminal_mirror("\x1b[0m\x1b[2J\x1b[H");
}

// --- Ports and waiting -----------------------------------------------------------------

void Pc::out_port(uint16_t port, uint8_t value) {
  if (port == 0x3C8) display_.dac_write_index(value);
  if (port == 0x3C9) display_.dac_write_data(value);
  if (port == 0x3C7) display_.dac_read_index(value);
  if (port == 0x60) keyboard_.out_port(value);
}

// Ports other than the DAC data port read as 0xFF.
uint8_t Pc::in_port(uint16_t port) {
  if (port == 0x3C9) return display_.dac_read_data();
  return 0xFF;
}

uint64_t Pc::refresh_index(double t_s) const {
  // The small addend keeps a time made by refresh_time_s in its own refresh: index / refresh_hz *
  // refresh_hz can round to just below the index, and floor would then give the one before.
  return uint64_t(std::floor(t_s * refresh_hz + 1e-7));
}

double Pc::refresh_time_s(uint64_t index) const { return double(index) / refresh_hz; }

void Pc::wait_ended() {
  idle_polls_ = 0;
  keyboard_.advance(backend_.now_s(), memory_);
}

// Strictly the next refresh, even when now lies exactly on one. At 0.5 s, 0.5 * 70.086 is 35.04,
// so the wait runs to refresh 36, about 0.5137 s.
double Pc::next_retrace_s() { return refresh_time_s(refresh_index(now_s()) + 1); }

void Pc::note_idle_poll() {
  if (++idle_polls_ >= idle_poll_limit) throw PollWithoutWait();
}

// The first empty poll in refresh 100 records 100 and goes on; a second one there records 101 and
// gets the time of 101. A poll made on resuming at 101 then matches and waits for 102, so a
// polling loop makes one pass per refresh.
std::optional<double> Pc::empty_key_poll_pace_s() {
  const uint64_t refresh = refresh_index(now_s());
  if (refresh != last_empty_poll_refresh_) {
    last_empty_poll_refresh_ = refresh;
    return std::nullopt;
  }
  // The poll goes on at the next refresh, which is then the one it was made in.
  last_empty_poll_refresh_ = refresh + 1;
  return refresh_time_s(refresh + 1);
}

void Pc::keyboard_event(const KeyEvent& key) {
  // Brought up to the present first, so repeats already due come before this event.
  keyboard_.advance(backend_.now_s(), memory_);
  keyboard_.event(key, backend_.now_s(), memory_);
}

// --- Keys, clock, random numbers -----------------------------------------------------------

std::string Pc::read_key() {
  keyboard_.advance(backend_.now_s(), memory_);
  auto entry = Keyboard::take_entry(memory_);
  if (!entry) {
    note_idle_poll();
    return {};
  }
  // A zero, or the grey keys' E0 with a scan code, marks a key without a character; E0 with
  // scan code 0 is character 224 itself (typed as Alt + 2 2 4).
  const bool two_bytes = entry->first == 0 || (entry->first == 0xE0 && entry->second != 0);
  // Both markers come out as a leading zero byte, so callers test for one form only: E0 48 returns
  // 00 48.
  if (two_bytes) return std::string{'\0', char(entry->second)};
  return std::string(1, char(entry->first));
}

// Works from the backend's time of day and also stores the count in the BIOS tick words, low word
// first. At noon the count is 786520, or 0xC0058: 0x0058 goes in the low word and 0x000C in the
// high one.
uint32_t Pc::tick_count() {
  const double seconds = backend_.start_time_of_day_s() + backend_.now_s();
  const uint32_t ticks = uint32_t(std::fmod(std::floor(seconds * tick_hz), double(ticks_per_day)));
  memory_.set_bios_word(bios_tick_count, uint16_t(ticks & 0xFFFF));
  memory_.set_bios_word(bios_tick_count + 2, uint16_t(ticks >> 16));
  return ticks;
}

float Pc::clock_seconds() {
  // Each reading counts as an idle poll, so a loop that watches the clock without returning a wait
  // ends in PollWithoutWait.
  note_idle_poll();
  // DOS keeps the time of day as timer ticks, so the clock steps about every 55 ms.
  const uint64_t hundredths = uint64_t(double(tick_count()) * 100.0 / tick_hz);
  // Fractions are cut off, not rounded: tick 786520 gives 4319999 hundredths, which splits into
  // 11:59:59.99.
  return time_of_day_seconds(int(hundredths / 360000), int(hundredths / 6000 % 60),
                             int(hundredths / 100 % 60), int(hundredths % 100));
}

float Pc::time_of_day_seconds(int hour, int minute, int second, int hundredths) {
  return float(double(((int64_t(hour) * 60 + minute) * 60 + second) * 100 + hundredths) / 100.0);
}

float Pc::random_unit() {
  // The product needs 64 bits before the mask keeps the low 24. From the start state 327680 the
  // next state is 0xB49EC3, about 0.7055. The result is at least 0 and below 1.
  random_state_ = uint32_t((uint64_t(random_state_) * 0xFD43FD + 0xC39EC3) & 0xFFFFFF);
  return float(random_state_) / 16777216.0f;
}

void Pc::seed_random(double value) {
  // The builtin, as the web build's standard library has no std::bit_cast.
  const uint64_t bits = __builtin_bit_cast(uint64_t, value);
  const uint32_t a = uint32_t(bits >> 32) & 0xFFFF, b = uint32_t(bits >> 48) & 0xFFFF;
  // The low byte of the old state survives, so one seed repeats a sequence only from the same low
  // byte. For 1.0 the two upper words are 0x3FF0 and 0, and a state of 0x050000 becomes 0x3FF000.
  random_state_ = (random_state_ & 0xFF) | ((a ^ b) << 8);
}

// --- Memory ------------------------------------------------------------------------------

void Pc::set_memory_segment(std::optional<uint16_t> segment) {
  segment_ = segment.value_or(program_data_segment);
}

uint8_t Pc::peek_byte(int offset) {
  if (offset < 0 || offset > 0xFFFF) raise_error(illegal_function_call);
  if (segment_ == bios_data_segment && offset >= bios_tick_count && offset < bios_tick_count + 4) {
    // The tick words change only when tick_count stores them, so without this call a program
    // watching them would see a frozen clock.
    tick_count();
    note_idle_poll();
  }
  if (segment_ == bios_data_segment) keyboard_.advance(backend_.now_s(), memory_);
  return memory_.read(Memory::linear(segment_, uint16_t(offset)));
}

void Pc::poke_byte(int offset, int value) {
  if (offset < 0 || offset > 0xFFFF || value < 0 || value > 255) raise_error(illegal_function_call);
  memory_.write(Memory::linear(segment_, uint16_t(offset)), uint8_t(value));
}

uint16_t Pc::allocate_data(uint16_t bytes) {
  // The limit also keeps the rounding below within 16 bits: a sum of 0xFFF0 rounds to itself.
  if (uint32_t(data_top_) + bytes > 0xFFF0) raise_error("Out of memory");
  const uint16_t offset = data_top_;
  // Rounded up to a multiple of 16: 10 bytes taken at 0x100 move the top to 0x110. Blocks are not
  // freed singly; a restart takes back the whole area.
  data_top_ = uint16_t((data_top_ + bytes + 15) & ~15u);
  return offset;
}

// --- Text screen ---------------------------------------------------------------------------

void Pc::set_text_mode() {
  display_.set_text_mode();
  if (terminal_mirror) terminal_mirror("\x1b[0m\x1b[2J\x1b[H");
}

void Pc::set_text_colour(int colour) {
  if (colour < 0 || colour > 31) raise_error(illegal_function_call);
  display_.set_text_foreground(colour);
  if (terminal_mirror) terminal_mirror(ansi_colour(colour));
}

void Pc::print_text(std::string_view text, bool line_break) {
  display_.write_text(text);
  if (line_break) display_.new_line();
  if (terminal_mirror) {
    std::string out(text);
    for (char& c : out)
      if (c == '\0') c = ' ';  // a zero byte shows as one blank cell
    if (line_break) out += "\r\n";
    terminal_mirror(out);
  }
}

// --- Programs ------------------------------------------------------------------------------

void Pc::end_program(int status) {
  disk_.close_all();
  throw EndProgram{status};
}

void Pc::restart_program(std::string_view program_file) {
  std::string name(program_file);
  if (name.find('.') == std::string::npos) name += ".EXE";
  // Checked before close_all, so a missing file raises its error with the open files still open.
  if (!disk_.ordinary_file_exists(name)) raise_error("File not found");
  disk_.close_all();
  throw RestartProgram{};
}
