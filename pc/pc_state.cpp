// The Pc saved as bytes and loaded again; each device writes its own fields.
#include <cmath>

#include "pc/pc.h"
#include "pc/pc_saved.h"
#include "pc/program_in_progress.h"

namespace {

// save_state and read_state use the same tag for each part and go through the parts in the same
// order.
constexpr uint32_t clock_tag = section_tag("CLCK");
constexpr uint32_t own_tag = section_tag("PCPC");
constexpr uint32_t memory_tag = section_tag("MEMO");
constexpr uint32_t display_tag = section_tag("DISP");
constexpr uint32_t keyboard_tag = section_tag("KEYB");
constexpr uint32_t speaker_tag = section_tag("SPKR");
constexpr uint32_t music_tag = section_tag("MUSC");
constexpr uint32_t disk_tag = section_tag("DISK");
constexpr uint32_t program_tag = section_tag("PRGM");

// These two limits bound what read_state accepts from a blob; save_state does not apply them.
constexpr size_t longest_text = 65536;
constexpr uint32_t most_notice_lines = 256;
// About three years of machine time: far more than a run, and every tick still a whole number.
constexpr double latest_clock_s = 1e8;

template <class Write>
void section(ByteWriter& out, uint32_t tag, Write&& write) {
  // The mark ties the end of the section to its beginning, so write must put out the whole content
  // between the two calls.
  const size_t mark = out.begin_section(tag);
  write();
  out.end_section(mark);
}

template <class Read>
void section(ByteReader& in, uint32_t tag, Read&& read) {
  // The callback gets a reader for this section alone, and expect_end then requires that it has
  // used up all of it.
  ByteReader part = in.section(tag);
  read(part);
  part.expect_end();
}

}  // namespace

// Starts from the running disk's directories, so that the saved files are opened again relative to
// where this machine works now.
Pc::Saved::Saved(const DosDisk& disk_now) : disk(disk_now.current_directory()) {
  disk.set_shared_directory(disk_now.shared_directory());
}

void Pc::save_state(ByteWriter& out) const {
  // Tested before anything is written, so a refusal leaves out as it was. A program that is held
  // but finished does not block the save.
  if (waiting_for_program() && !program_->child->saves_with_machine())
    throw BlobRefused(
        "The machine is waiting for the program it runs; it can be saved when "
        "that program has ended.");
  section(out, clock_tag, [&] {
    const double now = backend_.now_s();
    out.f64(now);
    // Stored beside the time it is derived from, which lets read_state compare the two.
    out.u64(refresh_index(now));
    out.f64(backend_.start_time_of_day_s());
    const Backend::Date date = backend_.start_date();
    out.i32(date.year);
    out.i32(date.month);
    out.i32(date.day);
  });
  // A field added here needs the same place in read_state, a member in Saved and a line in
  // restore_state.
  section(out, own_tag, [&] {
    out.enumeration(module_);
    out.u32(random_state_);
    out.u16(segment_);
    out.u16(data_top_);
    out.boolean(game_in_play_);
    out.boolean(typing_wanted_);
    out.u32(idle_polls_);
    out.u64(last_empty_poll_refresh_);
    out.u16(dta_offset_);
    out.u16(dta_segment_);
    out.i32(loops_per_tick);
    out.f32(tick_mark);
    out.text(command_tail);
    // The count goes first, as read_state needs it to know how many texts follow.
    out.u32(uint32_t(start_notice.size()));
    for (const std::string& line : start_notice) out.text(line);
    out.text(last_error_report);
  });
  section(out, memory_tag, [&] { memory_.save(out); });
  section(out, display_tag, [&] { display_.save(out); });
  section(out, keyboard_tag, [&] { keyboard_.save(out); });
  section(out, speaker_tag, [&] { speaker_.save(out); });
  section(out, music_tag, [&] { save_music_state(out, music_); });
  section(out, disk_tag, [&] { disk_.save(out); });
  // The pointer is null when no program is held; the section is written either way.
  section(out, program_tag, [&] { save_program_in_progress(out, program_.get()); });
}

// Everything is read into a separate Saved, so an exception from any check discards that object
// and leaves this Pc's fields as they were.
std::unique_ptr<Pc::Saved> Pc::read_state(ByteReader& in) const {
  auto saved = std::make_unique<Saved>(disk_);
  Saved& s = *saved;
  section(in, clock_tag, [&](ByteReader& part) {
    s.now_s = part.f64();
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(s.now_s >= 0 && s.now_s <= latest_clock_s))
      throw BlobRefused("the saved machine's clock is out of range");
    s.refreshes = part.u64();
    // Recomputed with the formula used for saving, so the match must be exact: a time of 0.5 s
    // goes with refresh 35 and no other.
    if (s.refreshes != refresh_index(s.now_s))
      throw BlobRefused("the saved machine's refreshes do not match its clock");
    s.start_time_of_day_s = part.f64();
    if (!(s.start_time_of_day_s >= 0 && s.start_time_of_day_s < 86400))
      throw BlobRefused("the saved machine's time of day is out of range");
    s.date.year = part.i32_within(1980, 2099);
    s.date.month = part.i32_within(1, 12);
    s.date.day = part.i32_within(1, 31);
  });
  section(in, own_tag, [&](ByteReader& part) {
    if (part.enumeration(ModuleName::tallyr) != module_)
      throw BlobRefused("the saved machine was running the other program");
    s.random_state = part.u32();
    // random_unit keeps its state within 24 bits, so a larger value cannot have come from it.
    if (s.random_state > 0xFFFFFF) throw BlobRefused("the saved random state is out of range");
    s.segment = part.u16();
    s.data_top = part.u16();
    s.game_in_play = part.boolean();
    s.typing_wanted = part.boolean();
    s.idle_polls = part.u32();
    s.last_empty_poll_refresh = part.u64();
    s.dta_offset = part.u16();
    s.dta_segment = part.u16();
    s.loops_per_tick = part.i32();
    s.tick_mark = part.f32();
    s.command_tail = part.text(longest_text);
    const uint32_t lines = part.u32();
    // Checked before the loop, so a damaged count cannot make the list grow without limit.
    if (lines > most_notice_lines) throw BlobRefused("the saved start notice is too long");
    for (uint32_t i = 0; i < lines; ++i) s.start_notice.push_back(part.text(longest_text));
    s.last_error_report = part.text(longest_text);
  });
  section(in, memory_tag, [&](ByteReader& part) {
    s.memory = Memory::read_saved(part);
    // The key ring's pointers are BIOS words: a tail outside the ring, never met by the head,
    // would give keys without end.
    if (!is_key_ring_slot(s.memory.bios_word(bios_key_head)) ||
        !is_key_ring_slot(s.memory.bios_word(bios_key_tail)))
      throw BlobRefused("the saved keyboard ring's pointers lie outside it");
  });
  section(in, display_tag, [&](ByteReader& part) { s.display.load(part); });
  // Needs the saved time, so the clock section has to be read before this one.
  section(in, keyboard_tag, [&](ByteReader& part) { s.keyboard.load(part, s.now_s); });
  section(in, speaker_tag, [&](ByteReader& part) { s.speaker.load(part); });
  section(in, music_tag, [&](ByteReader& part) { s.music = load_music_state(part); });
  section(in, disk_tag, [&](ByteReader& part) { s.disk.load(part); });
  // Built for this Pc, which holds it only once restore_state takes everything up.
  section(in, program_tag, [&](ByteReader& part) {
    // The flag is filled in here and acted on in restore_state, where the running program's folder
    // can be handed over.
    s.program =
        read_program_in_progress(part, const_cast<Pc&>(*this), s.program_takes_running_folder);
  });
  return saved;
}

// Uses s up: texts and the program are moved out, and the speaker state and open files are
// swapped, so s holds the old ones afterwards. A Saved can be restored only once.
void Pc::restore_state(Saved& s) {
  // Comes first because it can refuse; no field of this Pc has changed by then.
  if (!backend_.resume_clock(s.now_s, s.refreshes, s.start_time_of_day_s, s.date))
    throw BlobRefused("this machine's clock cannot be set to a saved one");
  memory_.restore(s.memory);
  display_ = s.display;
  keyboard_ = s.keyboard;
  speaker_.swap_state(s.speaker);
  disk_.swap_open_files(s.disk);
  music_ = s.music;
  random_state_ = s.random_state;
  segment_ = s.segment;
  data_top_ = s.data_top;
  game_in_play_ = s.game_in_play;
  typing_wanted_ = s.typing_wanted;
  idle_polls_ = s.idle_polls;
  last_empty_poll_refresh_ = s.last_empty_poll_refresh;

  dta_offset_ = s.dta_offset;
  dta_segment_ = s.dta_segment;
  loops_per_tick = s.loops_per_tick;
  tick_mark = s.tick_mark;
  command_tail = std::move(s.command_tail);
  start_notice = std::move(s.start_notice);
  last_error_report = std::move(s.last_error_report);
  // Must come before the assignment below, which destroys the old program and its folder member
  // with it. The folder moves only when both programs exist and the saved one asked for it.
  if (s.program && s.program_takes_running_folder && program_)
    s.program->folder = std::move(program_->folder);
  // If the saved machine held no program this stores null, dropping the one held until now.
  program_ = std::move(s.program);
}
