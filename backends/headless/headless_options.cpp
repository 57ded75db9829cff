/*
 * Turns option text into checked values. Each reader accepts one exact form and throws
 * std::invalid_argument for anything else, and parse_headless_options runs the shared option
 * table, whose setters call these readers.
 */
#include "backends/headless/headless_options.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

uint64_t whole_number_option(std::string_view option, const std::string& text, uint64_t max) {
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping before the end refuses "12x", and ec catches a number too big for 64 bits.
  if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size() || value > max)
    throw std::invalid_argument(std::string(option) + " takes a whole number up to " +
                                std::to_string(max) + ", not \"" + text + "\"");
  return value;
}

double clock_option(const std::string& text) {
  int h = 0, m = 0, s = 0, c = 0;
  char tail = 0;
  // A fifth conversion would mean trailing text, so exactly four must succeed; the size test
  // refuses short forms such as 9:5:0.0.
  if (std::sscanf(text.c_str(), "%2d:%2d:%2d.%2d%c", &h, &m, &s, &c, &tail) != 4 || h > 23 ||
      m > 59 || s > 59 || h < 0 || m < 0 || s < 0 || c < 0 || text.size() != 11)
    throw std::invalid_argument("--clock takes HH:MM:SS.CC, not \"" + text + "\"");
  // 12:30:15.50 gives (12 * 60 + 30) * 60 + 15 + 0.5 = 45015.5.
  return ((h * 60 + m) * 60 + s) + c / 100.0;
}

Backend::Date date_option(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || text.size() != 10 ||
      y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1 || d > 31)
    throw std::invalid_argument("--date takes YYYY-MM-DD (1980-2099), not \"" + text + "\"");
  return {y, m, d};
}

std::pair<uint64_t, std::string> shot_option(std::string_view option, const std::string& text) {
  // The first colon splits, so "70:a:b.png" means refresh 70 and file "a:b.png".
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon + 1 == text.size())
    throw std::invalid_argument(std::string(option) + " takes N:FILE.png, not \"" + text + "\"");
  return {whole_number_option(option, text.substr(0, colon), 100'000'000), text.substr(colon + 1)};
}

HeadlessOptions parse_headless_options(const std::vector<std::string>& args) {
  static constexpr auto table = headless_option_table<HeadlessOptions>();
  return parse_command_line<HeadlessOptions>(table, args);
}
