#include "zorbsim/options.h"

#include <algorithm>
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
    Option{"--record", "FILE", "write the run's recording to FILE (below)",
           [](SimOptions& o, std::string_view, const std::string& value) { o.record = value; }},
    Option{"--replay", "FILE", "play a recording back on DIR's game files (below)",
           [](SimOptions& o, std::string_view, const std::string& value) { o.replay = value; }},
    Option{"--verify", "FILE", "replay a recording, print its scores (below)",
           [](SimOptions& o, std::string_view, const std::string& value) { o.verify = value; }},
    Option{"--info", "FILE", "print a recording's header, and run nothing",
           [](SimOptions& o, std::string_view, const std::string& value) { o.info = value; }},
};

constexpr auto zorbsim_option_table =
    joined_options(headless_option_table<SimOptions>(), zorbsim_own_options);

// The table with no option required: --info reads a recording and plays nothing, so it
// alone needs no --dir.
template <size_t count>
constexpr std::array<Option, count> nothing_required(std::array<Option, count> table) {
  for (Option& option : table) option.required = false;
  return table;
}
constexpr auto info_option_table = nothing_required(zorbsim_option_table);

// The options named in `args`, without their values.
std::vector<std::string_view> options_given(const std::vector<std::string>& args) {
  std::vector<std::string_view> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const auto option = std::find_if(zorbsim_option_table.begin(), zorbsim_option_table.end(),
                                     [&](const Option& o) { return o.name == args[i]; });
    if (option == zorbsim_option_table.end()) continue;
    given.push_back(option->name);
    if (!option->argument.empty()) ++i;
  }
  return given;
}

// A replay's input is the recording's own, so nothing else may give the run its input.
void check_replay_options(const SimOptions& options, const std::vector<std::string>& args) {
  if (!options.replay.empty() && !options.verify.empty())
    throw std::invalid_argument("--replay and --verify cannot be used together");
  const std::vector<std::string_view> given = options_given(args);
  for (const char* input : {"--script", "--player", "--frames", "--clock", "--date", "--record",
                            "--realtime", "--allow-host-clock"}) {
    if (std::find(given.begin(), given.end(), input) == given.end()) continue;
    std::string message = input;
    message +=
        options.replay.empty() ? " cannot be used with --verify" : " cannot be used with --replay";
    message += ": the recording holds the run's input";
    throw std::invalid_argument(message);
  }
}

// A replay takes no input of its own; a recording needs the checker on virtual time.
void check_recording_options(const SimOptions& options, const std::vector<std::string>& args) {
  if (!options.replay.empty() || !options.verify.empty()) check_replay_options(options, args);
  if (!options.record.empty() && options.realtime)
    throw std::invalid_argument(
        "--record cannot be used with --realtime: the checker would go by the host clock, so "
        "the recording could not be replayed");
}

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
    "instead, with a warning that the run may not repeat.\n"
    "--record FILE writes the run's recording: its clock, date and hall of fame at the\n"
    "start, every key as it reached the machine, and what the checker answered.\n"
    "--replay FILE plays one back on DIR's game files (one made on other files is\n"
    "refused), standing in for the checker, in a new player's folder (or --user-dir,\n"
    "which must hold no hall of fame): the same trace, screenshots, sound and table as\n"
    "the run recorded. --verify FILE replays it and prints each game's score, the row\n"
    "the replay's hall of fame gives it, and whether the hall of fame in --user-dir\n"
    "(else DIR) shows that row. --info FILE prints a recording's header.\n";

// The ways of running a recording, below the synopsis of a run.
const char* const zorbsim_recording_usage =
    "       zorbsim --dir DIR [--user-dir DIR] --replay FILE [--shot N:FILE.png]...\n"
    "               [--text FILE] [--wav FILE] [--trace FILE] [--fame-log FILE]\n"
    "       zorbsim --dir DIR [--user-dir DIR] --verify FILE\n"
    "       zorbsim --info FILE\n";

}  // namespace

std::span<const CommandOption<SimOptions>> zorbsim_options() { return zorbsim_option_table; }

SimOptions parse_options(const std::vector<std::string>& args) {
  SimOptions options = parse_command_line<SimOptions>(info_option_table, args);
  if (!options.info.empty()) {
    if (args.size() != 2) throw std::invalid_argument("--info FILE takes no other options");
    return options;
  }
  // Any other run: the whole table again, for the options it requires.
  options = parse_command_line(zorbsim_options(), args);
  check_recording_options(options, args);
  return options;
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
  return command_line_synopsis("zorbsim", zorbsim_options()) + zorbsim_recording_usage +
         "       zorbsim --version | --help\n" + zorbsim_about + "Options:\n" +
         command_line_option_lines(zorbsim_options()) + zorbsim_details;
}
