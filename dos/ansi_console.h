#pragma once
// The small terminal subset a child program's output is shown with on the text screen:
// colours ESC[...m, clear ESC[2J, home ESC[H (or ESC[row;colH), CR, LF, backspace; a zero
// byte is one blank cell. Bytes may arrive in any pieces; a sequence cut in two still works.
#include <array>
#include <cstdint>
#include <string_view>

class ByteReader;
class ByteWriter;
class Display;

class AnsiConsole {
 public:
  void feed(Display& display, std::string_view bytes);
  // Back to the start: no sequence pending, colours at their defaults.
  void reset();
  // Where the console stands (a sequence half read, the colours), for a saved machine; load
  // refuses (BlobRefused) a state the console cannot reach.
  void save(ByteWriter& out) const;
  void load(ByteReader& in);

 private:
  void put(Display& display, uint8_t byte);
  void finish_sequence(Display& display, uint8_t final_byte);
  void select_graphic_rendition(Display& display);
  void apply_colours(Display& display) const;

  enum class State { text, escape, sequence };
  State state_ = State::text;
  static constexpr int max_parameters = 16;
  std::array<int, max_parameters> parameters_{};
  int parameter_count_ = 0;
  bool parameter_started_ = false;
  // Colours as a terminal keeps them: base text colours 0-7, with brightness from bold or
  // from the bright codes kept apart, so "normal intensity" undoes only bold.
  int foreground_ = 7, background_ = 0;
  bool foreground_bright_ = false, bold_ = false;
};
