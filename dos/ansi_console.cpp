/*
 * Turns a byte stream into calls on a Display, through a small state machine whose state lives in
 * the object between calls. feed hands over one byte at a time; plain text goes straight to the
 * display, while an escape followed by '[' starts collecting numeric parameters. The byte that
 * ends a sequence picks the action: colours, clear or cursor position. Colour codes change only
 * the remembered colours, which are then packed into one text attribute.
 */
#include "dos/ansi_console.h"

#include "devices/display.h"
#include "seam/byte_stream.h"

namespace {

constexpr uint8_t escape = 0x1B;

// Terminal colour numbers (black, red, green, yellow, blue, magenta, cyan, white) as the
// PC's text colours.
constexpr std::array<int, 8> text_colour_of_ansi = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// parameters_ keeps its old numbers here; the '[' of the next sequence zeroes them before any is
// read.
void AnsiConsole::reset() {
  state_ = State::text;
  parameter_count_ = 0;
  parameter_started_ = false;
  foreground_ = 7;
  background_ = 0;
  foreground_bright_ = false;
  bold_ = false;
}

// load reads the fields in this same order, and all the parameter slots are written whatever the
// count, so the layout has a fixed shape.
void AnsiConsole::save(ByteWriter& out) const {
  out.enumeration(state_);
  for (int p : parameters_) out.i32(p);
  out.i32(parameter_count_);
  out.boolean(parameter_started_);
  out.i32(foreground_);
  out.i32(background_);
  out.boolean(foreground_bright_);
  out.boolean(bold_);
}

void AnsiConsole::load(ByteReader& in) {
  // Filled apart from the live console, so a refusal halfway leaves the current state untouched.
  AnsiConsole loaded;
  loaded.state_ = in.enumeration(State::sequence);
  // A parameter stops growing past 10000 (see put).
  for (int& p : loaded.parameters_) p = in.i32_within(0, 99999);
  loaded.parameter_count_ = in.i32_within(0, max_parameters);
  loaded.parameter_started_ = in.boolean();
  if (loaded.parameter_started_ && loaded.parameter_count_ == 0)
    throw BlobRefused("the saved console has a parameter begun and none counted");
  loaded.foreground_ = in.i32_within(0, 7);
  // Up to 15, unlike the foreground: the bright bit of the background is kept in the number
  // itself.
  loaded.background_ = in.i32_within(0, 15);
  loaded.foreground_bright_ = in.boolean();
  loaded.bold_ = in.boolean();
  *this = loaded;
}

void AnsiConsole::feed(Display& display, std::string_view bytes) {
  for (char c : bytes) put(display, uint8_t(c));
}

void AnsiConsole::put(Display& display, uint8_t byte) {
  switch (state_) {
    case State::text:
      switch (byte) {
        case escape:
          state_ = State::escape;
          return;
        case '\r':
          display.carriage_return();
          return;
        case '\n':
          display.new_line();
          return;
        case '\b':
          display.backspace();
          return;
        case 0:
          display.put_character(' ');
          return;
        default:
          // Other control codes (bell, tab, ...) are not part of the subset.
          if (byte >= 32) display.put_character(byte);
          return;
      }
    case State::escape:
      if (byte == '[') {
        state_ = State::sequence;
        parameter_count_ = 0;
        parameter_started_ = false;
        parameters_.fill(0);
      } else {
        state_ = State::text;  // a two-byte escape we do not know: dropped
      }
      return;
    case State::sequence:
      if (byte >= '0' && byte <= '9') {
        if (!parameter_started_) {
          parameter_started_ = true;
          if (parameter_count_ < max_parameters) ++parameter_count_;
        }
        // The count is at least 1 here, because the first digit of a parameter raised it from 0;
        // load refuses the one state that would break this.
        int& p = parameters_[size_t(parameter_count_ - 1)];
        // The largest value that still grows is 9999, which can become 99999, so the int cannot
        // overflow and load's range holds.
        if (p < 10000) p = p * 10 + (byte - '0');
      } else if (byte == ';') {
        if (!parameter_started_ && parameter_count_ < max_parameters)
          ++parameter_count_;  // empty = 0
        parameter_started_ = false;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::text;
        finish_sequence(display, byte);
      } else if (byte < 0x20 || byte > 0x7E) {
        // Other bytes from 0x20 to 0x3F match no branch and are passed over: ESC[?25h skips the
        // '?' and runs on to its 'h', which does nothing.
        state_ = State::text;  // broken sequence: give up on it
      }
      return;
  }
}

void AnsiConsole::finish_sequence(Display& display, uint8_t final_byte) {
  switch (final_byte) {
    case 'm':
      select_graphic_rendition(display);
      return;
    case 'J':
      if (parameter_count_ > 0 && parameters_[0] == 2) display.clear_text();
      return;
    case 'H':
    case 'f': {
      // Positions count from 1 and the display's from 0, with a missing or zero number meaning the
      // first: ESC[5;10H gives row 4, column 9.
      int row = parameter_count_ > 0 && parameters_[0] > 0 ? parameters_[0] - 1 : 0;
      int column = parameter_count_ > 1 && parameters_[1] > 0 ? parameters_[1] - 1 : 0;
      if (row >= text_rows) row = text_rows - 1;
      if (column >= text_columns) column = text_columns - 1;
      display.set_cursor(row, column);
      return;
    }
    default:
      return;  // not part of the subset
  }
}

void AnsiConsole::select_graphic_rendition(Display& display) {
  if (parameter_count_ == 0) parameter_count_ = 1;  // ESC[m is ESC[0m
  for (int i = 0; i < parameter_count_; ++i) {
    int p = parameters_[size_t(i)];
    // 38;5;n and 48;5;n: one of the first 16 indexed colours.
    bool indexed =
        (p == 38 || p == 48) && i + 2 < parameter_count_ && parameters_[size_t(i + 1)] == 5;
    if (indexed) {
      int n = parameters_[size_t(i + 2)];
      // Steps over the 5 and n, even when n is then ignored; read as codes of their own, the n of
      // 38;5;1 would switch bold on.
      i += 2;
      if (n >= 16) continue;  // beyond the 16 text colours
      if (p == 38) {
        foreground_ = text_colour_of_ansi[n & 7];
        foreground_bright_ = n >= 8;
      } else {
        background_ = text_colour_of_ansi[n & 7] | (n >= 8 ? 8 : 0);
      }
      continue;
    }
    if (p == 0) {
      foreground_ = 7;
      background_ = 0;
      foreground_bright_ = false;
      bold_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 22) {
      bold_ = false;
    } else if (p >= 30 && p <= 37) {
      foreground_ = text_colour_of_ansi[size_t(p - 30)];
      foreground_bright_ = false;
    } else if (p == 39) {
      foreground_ = 7;
      foreground_bright_ = false;
    } else if (p >= 90 && p <= 97) {
      foreground_ = text_colour_of_ansi[size_t(p - 90)];
      foreground_bright_ = true;
    } else if (p >= 40 && p <= 47) {
      background_ = text_colour_of_ansi[size_t(p - 40)];
    } else if (p == 49) {
      background_ = 0;
    } else if (p >= 100 && p <= 107) {
      background_ = text_colour_of_ansi[size_t(p - 100)] | 8;
    }
  }
  apply_colours(display);
}

void AnsiConsole::apply_colours(Display& display) const {
  // Bold and a bright code set the same bit, 8. ESC[1;33;44m gives foreground 6 | 8 = 14 on
  // background 1, so the attribute is 0x1E.
  int foreground = foreground_ | (foreground_bright_ || bold_ ? 8 : 0);
  display.set_text_attribute(uint8_t((background_ & 15) << 4 | foreground));
}
