/*
 * Turns zorbsim's arguments into a SimOptions and refuses what cannot be run, with
 * std::invalid_argument as the only way a bad command line is reported. parse_options walks the
 * arguments once, passing values that need a form to the small parsers, and only then checks how
 * the options go together, so their order on the command line does not matter. It touches no
 * files: folders and recordings are looked at by the caller. option_warnings is separate because a
 * replay changes the frame count after parsing.
 */
#include "zorbsim/options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace {

// The whole text must be digits: from_chars stops at the first other character, so "70x" leaves
// ptr short of the end and is refused. It also takes no leading space or sign, and a number too
// big for 64 bits comes back as an error in ec rather than wrapped round.
uint64_t whole_number(const std::string& text, const std::string& option, uint64_t max) {
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size() || value > max)
    throw std::invalid_argument(option + " takes a whole number up to " + std::to_string(max) +
                                ", not \"" + text + "\"");
  return value;
}

// The extra %c catches anything after the hundredths, as it would make five conversions instead of
// four. The length check refuses short forms such as "1:2:3.5", which sscanf alone would take.
// "01:02:03.50" gives (1 * 60 + 2) * 60 + 3 = 3723, plus 0.5, so 3723.5 seconds since midnight.
double parse_clock(const std::string& text) {
  int h = 0, m = 0, s = 0, c = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%2d:%2d:%2d.%2d%c", &h, &m, &s, &c, &tail) != 4 || h > 23 ||
      m > 59 || s > 59 || h < 0 || m < 0 || s < 0 || c < 0 || text.size() != 11)
    throw std::invalid_argument("--clock takes HH:MM:SS.CC, not \"" + text + "\"");
  return ((h * 60 + m) * 60 + s) + c / 100.0;
}

// Works like parse_clock: a fourth conversion means trailing text, and the length of 10 refuses
// "2001-2-3", which has only 8 characters.
Backend::Date parse_date(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || text.size() != 10 ||
      y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1 || d > 31)
    throw std::invalid_argument("--date takes YYYY-MM-DD (1980-2099), not \"" + text + "\"");
  return {y, m, d};
}

// The options that name a recording's file: whether `arg` was one.
template <typename Value>
bool take_recording_option(SimOptions& options, const std::string& arg, Value value) {
  // `value` is called only when `arg` is one of these four. Calling it sooner would use up the
  // next argument, or complain of a missing value, for an option that is simply unknown.
  std::string* file = arg == "--record"   ? &options.record
                      : arg == "--replay" ? &options.replay
                      : arg == "--verify" ? &options.verify
                      : arg == "--info"   ? &options.info
                                          : nullptr;
  if (file) *file = value();
  return file != nullptr;
}

// A replay's input is the recording's own, so nothing else may give the run its input.
void check_replay_options(const SimOptions& options, const std::vector<std::string>& given) {
  // Goes by the names in `given` rather than by the values in `options`, so an input option is
  // refused even when it repeats the default: "--frames 252000" equals 70 * 60 * 60 and still
  // counts as given.
  if (!options.replay.empty() && !options.verify.empty())
    throw std::invalid_argument("--replay and --verify cannot be used together");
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

// --info stands alone; any other run needs --dir; a replay takes no input of its own; a
// recording needs the checker on virtual time.
void check_recording_options(const SimOptions& options, const std::vector<std::string>& args,
                             const std::vector<std::string>& given) {
  // Two arguments are exactly "--info" and its file, so anything more means another option was
  // added.
  if (!options.info.empty() && args.size() != 2)
    throw std::invalid_argument("--info FILE takes no other options");
  if (options.dir.empty() && options.info.empty())
    throw std::invalid_argument("--dir DIR is required");
  if (!options.replay.empty() || !options.verify.empty()) check_replay_options(options, given);
  if (!options.record.empty() && options.realtime)
    throw std::invalid_argument(
        "--record cannot be used with --realtime: the checker would go by the host clock, so "
        "the recording could not be replayed");
}

}  // namespace

// A single-valued option given twice keeps its last value, while each --shot adds to the list.
// Throws at the first argument it cannot take.
SimOptions parse_options(const std::vector<std::string>& args) {
  SimOptions options;
  std::vector<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only option names get here, because value() moves `i` past the value it returns. A file that
    // happens to be called "--script" is therefore not mistaken for the option in the later
    // checks.
    given.push_back(arg);
    // Moves the loop's index, so it must be called just once for an option. It takes the next
    // argument whatever it looks like: "--text --wav" writes the text screen to a file named
    // "--wav". The reference it returns points into `args`.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--dir")
      options.dir = value();
    else if (arg == "--user-dir")
      options.user_dir = value();
    else if (arg == "--script")
      options.script = value();
    else if (arg == "--frames")
      options.frames = whole_number(value(), arg, 100'000'000);
    else if (arg == "--clock")
      options.clock_s = parse_clock(value());
    else if (arg == "--date")
      options.date = parse_date(value());
    else if (arg == "--text")
      options.text = value();
    else if (arg == "--wav")
      options.wav = value();
    else if (arg == "--trace")
      options.trace = value();
    else if (arg == "--player")
      options.player = value();
    else if (arg == "--fame-log")
      options.fame_log = value();
    else if (arg == "--realtime")
      options.realtime = true;
    else if (arg == "--checker-timeout") {
      options.checker_timeout_s = whole_number(value(), arg, 3600);
      // whole_number has only an upper limit, so zero needs a check of its own.
      if (options.checker_timeout_s == 0)
        throw std::invalid_argument("--checker-timeout takes at least 1 second");
    } else if (arg == "--allow-host-clock")
      options.allow_host_clock = true;
    else if (arg == "--shot") {
      const std::string& shot = value();
      // Splits at the first colon, so the file name may hold more of them: "70:a:b.png" is refresh
      // 70 and the file "a:b.png". With nothing before the colon, whole_number gets an empty text
      // and refuses it.
      const size_t colon = shot.find(':');
      if (colon == std::string::npos || colon + 1 == shot.size())
        throw std::invalid_argument("--shot takes N:FILE.png, not \"" + shot + "\"");
      options.shots.emplace_back(whole_number(shot.substr(0, colon), "--shot", 100'000'000),
                                 shot.substr(colon + 1));
    } else if (!take_recording_option(options, arg, value)) {
      throw std::invalid_argument("unknown option \"" + arg + "\"");
    }
  }
  // Left until every argument is read, as these rules depend on pairs of options that may come in
  // either order.
  check_recording_options(options, args, given);
  return options;
}

std::vector<std::string> option_warnings(const SimOptions& options) {
  std::vector<std::string> warnings;
  for (const auto& [refresh, path] : options.shots) {
    // A shot at the last refresh itself gives no warning: with --frames 100, 100 passes and 101 is
    // warned about. For a replay, `frames` is by now the recording's last refresh.
    if (refresh > options.frames)
      warnings.push_back("--shot " + std::to_string(refresh) + ":" + path +
                         " comes after the last refresh (--frames " +
                         std::to_string(options.frames) + "), so it is never taken");
  }
  return warnings;
}

// Defaults and formats are written out by hand here, such as the 10 seconds of checker_timeout_s,
// so a change to them in the code has to be made in this text too.
const char* const zorbsim_usage =
    "usage: zorbsim --dir DIR [--user-dir DIR] [--script FILE] [--frames N]\n"
    "               [--clock HH:MM:SS.CC] [--date YYYY-MM-DD] [--shot N:FILE.png]...\n"
    "               [--text FILE] [--wav FILE] [--trace FILE] [--realtime]\n"
    "               [--checker-timeout SECONDS] [--allow-host-clock] [--record FILE]\n"
    "       zorbsim --dir DIR [--user-dir DIR] --replay FILE [--shot N:FILE.png]...\n"
    "               [--text FILE] [--wav FILE] [--trace FILE] [--fame-log FILE]\n"
    "       zorbsim --dir DIR [--user-dir DIR] --verify FILE\n"
    "       zorbsim --info FILE\n"
    "       zorbsim --version | --help\n"
    "Runs the game headless in DIR (with --user-dir, that folder is laid over DIR as an\n"
    "installed game's player folder: it takes every write). A script line is REFRESH VERB [ARG]:\n"
    "REFRESH counts display refreshes from the start, +N from the previous line; the verbs are\n"
    "key NAME, down NAME, up NAME and type TEXT; a NAME is a printable character or one of\n"
    "space enter esc backspace tab up down left right delete home end f1 ... f12 shift ctrl\n"
    "rctrl alt ralt (the r- names are the right-hand keys).\n"
    "The checker the game runs gets virtual time at its key waits, so a run repeats byte for\n"
    "byte. One that does not say hello, or goes --checker-timeout seconds (10) of host time\n"
    "without waiting for a key or ending, is stopped and the run ends with an error; with\n"
    "--allow-host-clock it goes on by the host clock instead, with a warning that the run may\n"
    "not repeat.\n"
    "--record FILE writes the run's recording: its clock, date and hall of fame at the start,\n"
    "every key as it reached the machine, and what the checker answered. --replay FILE plays\n"
    "one back on DIR's game files (one made on other files is refused), standing in for the\n"
    "checker, in a new player's folder (or --user-dir, which must hold no hall of fame):\n"
    "the same trace, screenshots, sound and table as the run recorded. --verify FILE replays\n"
    "it and prints each game's score, the row the replay's hall of fame gives it, and\n"
    "whether the hall of fame in --user-dir (else DIR) shows that row. --info FILE prints a\n"
    "recording's header.\n";
