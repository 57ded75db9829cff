#pragma once
// Text forms of numbers and dates, fixed-width fields and the string operations of the
// programs, with BASIC's exact rules.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

std::string number_text(int32_t value);                  // sign position then digits: " 7", "-12"
std::string trim_leading_blanks(std::string_view text);  // blanks (32) only
double parse_number(
    std::string_view text);  // leading blanks, tabs, line feeds skipped; none gives 0
void set_field(std::span<uint8_t> field, std::string_view text);  // first n bytes, blank-filled
std::string blanks(int count);              // count < 0: "Illegal function call"
std::string repeated(int count, int code);  // count < 0: "Illegal function call"
int character_code(std::string_view text);  // empty: "Illegal function call"
std::string substring(std::string_view text, int start, int length);  // start from 1
std::string right_part(std::string_view text, int count);
int compare_text(std::string_view a, std::string_view b);  // unsigned bytes, prefix first
