/*
 * Converts between numbers and text and cuts, pads and compares strings byte by byte. The
 * functions share no state, and set_field alone writes into the caller's memory. Arguments out of
 * range go to raise_error, while a count or position past the end of the text just gives a shorter
 * result.
 */
#include "dos/text_forms.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "seam/errors.h"

std::string number_text(int32_t value) {
  // Widened first, because negating -2147483648 would overflow 32 bits.
  const int64_t wide = value;
  return (wide < 0 ? "-" : " ") + std::to_string(wide < 0 ? -wide : wide);
}

std::string trim_leading_blanks(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return std::string(text.substr(start));
}

double parse_number(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  std::string number;
  // Appends a run of digits to the number and tells how many there were, so that a missing
  // mantissa or exponent is noticed.
  auto digits = [&] {
    size_t count = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      number += text[i++];
      ++count;
    }
    return count;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    mantissa += digits();
  }
  // A lone sign or point, or text such as "E5", has no digits here and counts as 0.
  if (mantissa == 0) return 0;
  if (i < text.size() && std::strchr("eEdD", text[i])) {
    const size_t mark = i;
    std::string saved = number;
    // strtod does not take D as an exponent mark, so "1.5D2" is passed on as "1.5e2" and gives
    // 150.
    number += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    if (digits() == 0) {  // an "e" with no exponent ends the number before it
      number = saved;
      i = mark;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

void set_field(std::span<uint8_t> field, std::string_view text) {
  for (size_t i = 0; i < field.size(); ++i) field[i] = i < text.size() ? uint8_t(text[i]) : ' ';
}

std::string blanks(int count) { return repeated(count, ' '); }

std::string repeated(int count, int code) {
  if (count < 0 || code < 0 || code > 255) raise_error(illegal_function_call);
  return std::string(size_t(count), char(code));
}

int character_code(std::string_view text) {
  if (text.empty()) raise_error(illegal_function_call);
  return uint8_t(text[0]);
}

std::string substring(std::string_view text, int start, int length) {
  if (start < 1 || length < 0) raise_error(illegal_function_call);
  if (size_t(start) > text.size()) return {};
  // substr stops at the end of the text: "HELLO" from 4 for 10 gives "LO".
  return std::string(text.substr(size_t(start - 1), size_t(length)));
}

std::string right_part(std::string_view text, int count) {
  if (count < 0) raise_error(illegal_function_call);
  // Also keeps the subtraction below from wrapping around.
  if (size_t(count) >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - size_t(count)));
}

int compare_text(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return uint8_t(a[i]) < uint8_t(b[i]) ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
