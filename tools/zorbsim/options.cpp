#include "zorbsim/options.h"

#include <array>
#include <stdexcept>

namespace {

using Option = CommandOption<SimOptions>;

constexpr std::array zorbsim_own_options = {
    Option{"--user-dir", "DIR", "the player's own folder, laid over DIR (below)",
           [](SimOptions& o, std::string_view, const std::string& value) { o.user_dir = value; }},
    Option{"--text", "FILE", "the text screen at the end, as plain lines",
           [](SimOptions& o, std::string_view, const std::string& value) { o.text = value; }},
    Option{"--wav", "FILE", "the speaker's sound, as a 48 kHz mono 16-bit WAV",
           [](SimOptions& o, std::string_view, const std::string& value) { o.wav = value; }},
    Option{"--trace", "FILE", "a JSON line of the game's state after every frame",
           [](SimOptions& o, std::string_view, const std::string& value) { o.trace = value; }},
    Option{"--player", "COMMAND", "keys from COMMAND (by /bin/sh), fed each trace line",
           [](SimOptions& o, std::string_view, const std::string& value) { o.player = value; }},
    Option{"--fame-log", "FILE", "the hall of fame at each start, each game's score",
           [](SimOptions& o, std::string_view, const std::string& value) { o.fame_log = value; }},
    Option{"--realtime", "", "also keep to the host clock (pacing measurements)",
           [](SimOptions& o, std::string_view, const std::string&) { o.realtime = true; }},
    Option{"--checker-timeout", "SECONDS", "host seconds the checker may go quiet (10; below)",
           [](SimOptions& o, std::string_view name, const std::string& value) {
             o.checker_timeout_s = whole_number_option(name, value, 3600);
             if (o.checker_timeout_s == 0)
               throw std::invalid_argument(std::string(name) + " takes at least 1 second");
           }},
    Option{"--allow-host-clock", "", "a checker leaving virtual time goes on (below)",
           [](SimOptions& o, std::string_view, const std::string&) { o.allow_host_clock = true; }},
};

constexpr auto zorbsim_option_table =
    joined_options(headless_option_table<SimOptions>(), zorbsim_own_options);

const char* const zorbsim_about =
    "Runs the game headless in DIR (with --user-dir, that folder is laid over DIR as\n"
    "an installed game's player folder: it takes every write).\n";

const char* const zorbsim_details =
    "A script line is REFRESH VERB [ARG]: REFRESH counts display refreshes from the\n"
    "start, +N from the previous line; the verbs are key NAME, down NAME, up NAME and\n"
    "type TEXT; a NAME is a printable character or one of space enter esc backspace\n"
    "tab up down left right delete home end capslock f1 ... f12 shift rshift ctrl\n"
    "rctrl alt ralt (the r- names are the right-hand keys), or keys joined by +\n"
    "(shift+a, ctrl+c).\n"
    "The checker the game runs gets virtual time at its key waits, so a run repeats\n"
    "byte for byte. One that does not say hello, or goes --checker-timeout seconds\n"
    "(10) of host time without waiting for a key or ending, is stopped and the run\n"
    "ends with an error; with --allow-host-clock it goes on by the host clock\n"
    "instead, with a warning that the run may not repeat.\n";

}  // namespace

std::span<const CommandOption<SimOptions>> zorbsim_options() { return zorbsim_option_table; }

SimOptions parse_options(const std::vector<std::string>& args) {
  return parse_command_line(zorbsim_options(), args);
}

std::vector<std::string> option_warnings(const SimOptions& options) {
  std::vector<std::string> warnings;
  for (const auto& [refresh, path] : options.shots) {
    if (refresh > options.frames)
      warnings.push_back("--shot " + std::to_string(refresh) + ":" + path +
                         " comes after the last refresh (--frames " +
                         std::to_string(options.frames) + "), so it is never taken");
  }
  return warnings;
}

std::string zorbsim_usage() {
  return command_line_synopsis("zorbsim", zorbsim_options()) +
         "       zorbsim --version | --help\n" + zorbsim_about + "Options:\n" +
         command_line_option_lines(zorbsim_options()) + zorbsim_details;
}
