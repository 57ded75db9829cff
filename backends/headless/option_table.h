#pragma once
// A command line as one table: each option's name, the value it takes, its line of help and
// what it sets. The parser and the help both read the table, so no option is taken that the
// help does not describe.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

template <class Options>
struct CommandOption {
  std::string_view name;      // "--frames"
  std::string_view argument;  // the value's name in the help ("N"); empty for a switch
  std::string_view help;      // one line
  // Sets the option from its value (empty for a switch); throws std::invalid_argument.
  void (*set)(Options& options, std::string_view name, const std::string& value) = nullptr;
  bool required = false;  // must be given, with a value that is not empty
  bool repeats = false;   // each time it is given adds one more
};

// One table of two: a program's own options after those it shares.
template <class T, size_t shared_count, size_t own_count>
constexpr std::array<T, shared_count + own_count> joined_options(
    const std::array<T, shared_count>& shared, const std::array<T, own_count>& own) {
  std::array<T, shared_count + own_count> all{};
  std::copy(shared.begin(), shared.end(), all.begin());
  std::copy(own.begin(), own.end(), all.begin() + shared_count);
  return all;
}

// Throws std::invalid_argument naming the option: unknown, missing its value, refused by its
// setter, or required and not given.
template <class Options>
Options parse_command_line(std::span<const CommandOption<Options>> table,
                           const std::vector<std::string>& args) {
  Options options;
  std::vector<bool> given(table.size(), false);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto option = std::find_if(
        table.begin(), table.end(), [&](const CommandOption<Options>& o) { return o.name == arg; });
    if (option == table.end()) throw std::invalid_argument("unknown option \"" + arg + "\"");
    std::string value;
    if (!option->argument.empty()) {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
      value = args[++i];
    }
    option->set(options, option->name, value);
    given[size_t(option - table.begin())] = !value.empty();
  }
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].required && !given[i])
      throw std::invalid_argument(std::string(table[i].name) + " " +
                                  std::string(table[i].argument) + " is required");
  return options;
}

// "--frames N", as the synopsis and the option lines show it.
template <class Options>
std::string option_with_argument(const CommandOption<Options>& option) {
  std::string text(option.name);
  if (!option.argument.empty()) text += " " + std::string(option.argument);
  return text;
}

// "usage: PROGRAM --dir DIR [--frames N] [--shot N:FILE.png]..." wrapped under itself
// within `width` columns, each line ending in a newline.
template <class Options>
std::string command_line_synopsis(std::string_view program,
                                  std::span<const CommandOption<Options>> table,
                                  size_t width = 80) {
  const std::string start = "usage: " + std::string(program);
  std::string text = start;
  size_t line_size = start.size();
  bool line_empty = true;
  for (const CommandOption<Options>& option : table) {
    std::string word = option_with_argument(option);
    if (!option.required) word = "[" + word + "]";
    if (option.repeats) word += "...";
    if (line_size + 1 + word.size() > width && !line_empty) {
      text += "\n" + std::string(start.size(), ' ');
      line_size = start.size();
    }
    text += " " + word;
    line_size += 1 + word.size();
    line_empty = false;
  }
  return text + "\n";
}

// One line an option: "  --frames N            its help", the helps lined up.
template <class Options>
std::string command_line_option_lines(std::span<const CommandOption<Options>> table) {
  size_t column = 0;
  for (const CommandOption<Options>& option : table)
    column = std::max(column, option_with_argument(option).size());
  std::string text;
  for (const CommandOption<Options>& option : table) {
    const std::string left = option_with_argument(option);
    text +=
        "  " + left + std::string(column - left.size() + 2, ' ') + std::string(option.help) + "\n";
  }
  return text;
}
