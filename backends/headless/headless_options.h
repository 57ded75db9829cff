#pragma once
// What a run on the headless backend is told on its command line: the game folder, the key
// script, how many refreshes to play, the clock and date it starts at and the refreshes to
// shoot. zorbsim takes these among its own; the page's test mode takes these alone.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/headless/option_table.h"
#include "seam/backend.h"

struct HeadlessOptions {
  std::string dir;
  std::string script;
  uint64_t frames = 70 * 60 * 60;  // an hour of play unless told otherwise
  double clock_s = 12 * 3600.0;
  Backend::Date date{};
  std::vector<std::pair<uint64_t, std::string>> shots;
};

// The values' readers; each throws std::invalid_argument naming the option and the value.
uint64_t whole_number_option(std::string_view option, const std::string& text, uint64_t max);
double clock_option(const std::string& text);        // HH:MM:SS.CC, in seconds of the day
Backend::Date date_option(const std::string& text);  // YYYY-MM-DD
std::pair<uint64_t, std::string> shot_option(std::string_view option, const std::string& text);

// The options above, for a command line whose Options derive from HeadlessOptions.
template <class Options>
constexpr std::array<CommandOption<Options>, 6> headless_option_table() {
  using Option = CommandOption<Options>;
  return {{
      Option{"--dir", "DIR", "the game folder to play (required)",
             [](Options& o, std::string_view, const std::string& value) { o.dir = value; }, true},
      Option{"--script", "FILE", "a key script to type (below)",
             [](Options& o, std::string_view, const std::string& value) { o.script = value; }},
      Option{"--frames", "N", "refreshes to play before stopping (252000, an hour)",
             [](Options& o, std::string_view name, const std::string& value) {
               o.frames = whole_number_option(name, value, 100'000'000);
             }},
      Option{"--clock", "HH:MM:SS.CC", "the time of day the machine starts at (12:00:00.00)",
             [](Options& o, std::string_view, const std::string& value) {
               o.clock_s = clock_option(value);
             }},
      Option{"--date", "YYYY-MM-DD", "the date the machine starts at (1995-12-11)",
             [](Options& o, std::string_view, const std::string& value) {
               o.date = date_option(value);
             }},
      Option{"--shot", "N:FILE.png", "a screenshot at refresh N, as an indexed PNG",
             [](Options& o, std::string_view name, const std::string& value) {
               o.shots.push_back(shot_option(name, value));
             },
             false, true},
  }};
}

// The page's test mode: these options and no others.
HeadlessOptions parse_headless_options(const std::vector<std::string>& args);
