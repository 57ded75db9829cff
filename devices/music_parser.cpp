// The music-string language: notes, lengths, octaves, tempo, pauses and articulation.
#include "devices/music_parser.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "seam/errors.h"

namespace {

constexpr std::array<uint16_t, 12> octave_6_hz = {4186, 4435, 4699, 4978, 5274, 5588,
                                                  5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of the letters A to G within the octave (C = 0).
constexpr std::array<int, 7> letter_semitone = {9, 11, 0, 2, 4, 5, 7};

[[noreturn]] void illegal() { raise_error(illegal_function_call); }

class Reader {
 public:
  Reader(std::string_view text, size_t pos) : text_(text), pos_(pos) {}
  size_t pos() const { return pos_; }

  // The next command character, blanks and tabs before it skipped, in upper case; 0 at the end.
  char next_command() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    return next();
  }
  // Arguments (accidentals, numbers, dots) follow their command directly.
  char next() { return pos_ < text_.size() ? upper(text_[pos_++]) : '\0'; }
  char peek() const { return pos_ < text_.size() ? upper(text_[pos_]) : '\0'; }
  bool peek_digit() const {
    const char c = peek();
    return c >= '0' && c <= '9';
  }
  // Up to five digits; only the low 8 bits count, as the interpreter kept them in a byte.
  int number() {
    if (!peek_digit()) illegal();
    uint32_t value = 0;
    for (int digits = 0; digits < 5 && peek_digit(); ++digits)
      value = value * 10 + uint32_t(next() - '0');
    return static_cast<int>(value & 0xFF);
  }
  int number_in(int low, int high) {
    const int n = number();
    if (n < low || n > high) illegal();
    return n;
  }
  int dots() {
    int n = 0;
    while (peek() == '.') {
      next();
      ++n;
    }
    return n;
  }

 private:
  static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
  std::string_view text_;
  size_t pos_;
};

uint16_t ticks_of(int units) { return static_cast<uint16_t>(std::min(units * 3 / 2, 65535)); }

// Duration units of a note of this length, each dot adding half of the addition before it.
int units_of(const MusicState& state, int length, int dots) {
  int units = 96000 / (state.tempo * length);
  for (int add = units / 2; dots > 0; --dots, add /= 2) units += add;
  return units;
}

void add(MusicCommandNotes& notes, const NoteEntry& entry) { notes.entries[notes.count++] = entry; }

void rest(MusicCommandNotes& notes, int units) {
  if (units > 0) add(notes, {false, ticks_of(units), 0});
}

void tone(const MusicState& state, MusicCommandNotes& notes, uint16_t hz, int units) {
  if (units == 0) return;
  int sounding = units;
  int silent = 0;
  switch (state.articulation) {
    case Articulation::normal:
      sounding = std::max(7 * units / 8, 1);
      silent = units / 8;
      break;
    case Articulation::staccato:
      sounding = std::max(3 * units / 4, 1);
      silent = units / 4;
      break;
    case Articulation::legato:
      break;
  }
  add(notes, {true, ticks_of(sounding), hz});
  rest(notes, silent);
}

}  // namespace

uint16_t note_frequency_hz(int note, int octave) {
  const int shift = 6 - octave;
  const int hz = octave_6_hz[size_t(note)];
  if (shift == 0) return static_cast<uint16_t>(hz);
  return static_cast<uint16_t>((hz >> shift) + ((hz >> (shift - 1)) & 1));
}

namespace {

// A letter, its accidental, length and dots.
void read_letter_note(char c, Reader& in, const MusicState& state, MusicCommandNotes& notes) {
  int semitone = letter_semitone[size_t(c - 'A')];
  const char accidental = in.peek();
  if (accidental == '#' || accidental == '+' || accidental == '-') {
    in.next();
    const bool up = accidental != '-';
    // No note lies between B and C or between E and F.
    if ((up && (c == 'B' || c == 'E')) || (!up && (c == 'C' || c == 'F'))) illegal();
    semitone += up ? 1 : -1;
  }
  const int length = in.peek_digit() ? in.number_in(1, 64) : state.length;
  const int dots = in.dots();
  tone(state, notes, note_frequency_hz(semitone, state.octave), units_of(state, length, dots));
}

// N: a note by its number, 0 a rest.
void read_numbered_note(Reader& in, const MusicState& state, MusicCommandNotes& notes) {
  const int n = in.number_in(0, 84);
  const int dots = in.dots();
  const int units = units_of(state, state.length, dots);
  if (n == 0) {
    rest(notes, units);
  } else {
    tone(state, notes, note_frequency_hz((n - 1) % 12, (n - 1) / 12), units);
  }
}

// M and its letter: foreground or background, and the articulation.
void read_mode(Reader& in, MusicState& state) {
  switch (in.next()) {
    case 'B':
      state.background = true;
      break;
    case 'F':
      state.background = false;
      break;
    case 'L':
      state.articulation = Articulation::legato;
      break;
    case 'N':
      state.articulation = Articulation::normal;
      break;
    case 'S':
      state.articulation = Articulation::staccato;
      break;
    default:
      illegal();
  }
}

void read_command(char c, Reader& in, MusicState& state, MusicCommandNotes& notes) {
  if (c >= 'A' && c <= 'G') {
    read_letter_note(c, in, state, notes);
  } else if (c == 'N') {
    read_numbered_note(in, state, notes);
  } else if (c == 'O') {
    state.octave = in.number_in(0, 6);
  } else if (c == 'L') {
    state.length = in.number_in(1, 64);
  } else if (c == 'T') {
    state.tempo = in.number_in(32, 255);
  } else if (c == 'P') {
    const int length = in.number_in(1, 64);
    rest(notes, units_of(state, length, in.dots()));
  } else if (c == '<') {
    state.octave = std::max(state.octave - 1, 0);
  } else if (c == '>') {
    state.octave = std::min(state.octave + 1, 6);
  } else if (c == 'M') {
    read_mode(in, state);
  } else {
    illegal();
  }
}

}  // namespace

bool read_music_command(std::string_view text, MusicState& state, uint32_t& pos,
                        MusicCommandNotes& notes) {
  notes = {};
  Reader in(text, pos);
  const char c = in.next_command();
  if (c != 0) read_command(c, in, state, notes);
  pos = uint32_t(in.pos());
  return c != 0;
}

void parse_music(std::string_view text, MusicState& state, NoteSink& sink) {
  uint32_t pos = 0;
  MusicCommandNotes notes;
  while (read_music_command(text, state, pos, notes))
    for (int i = 0; i < notes.count; ++i) sink.note(notes.entries[size_t(i)]);
}
