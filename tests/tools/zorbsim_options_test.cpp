// zorbsim's command line and the option table behind it: what each option sets, the
// messages of its refusals, and that the help describes every option the parser takes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_options.h"
#include "backends/headless/option_table.h"
#include "zorbsim/options.h"

namespace {

// The message parse_options refuses `args` with, or "" when it takes them.
std::string refusal_of(const std::vector<std::string>& args) {
  // Only std::invalid_argument counts as a refusal. Another exception leaves this function and
  // fails the test that called it.
  try {
    parse_options(args);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "";
}

// Whether the parser knows `name` (it may still refuse the value given it).
bool parser_takes(const std::string& name) {
  // The --dir is there so that its absence is not what gets reported. Any message but the one
  // naming `name` itself means it is known: for the switch --realtime the stray 1 is refused as
  // unknown option "1", and --info is refused for having company, yet both count as taken.
  return refusal_of({"--dir", "g", name, "1"}) != "unknown option \"" + name + "\"";
}

// What the built zorbsim prints for --help.
std::string zorbsim_help() {
  const std::string command = std::string(std::getenv("ZORBSIM")) + " --help";
  // The pipe carries standard output only, so anything zorbsim wrote to standard error would not
  // be in the text.
  std::FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::string text;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  // pclose waits for the command and returns its wait status: 0 means a normal exit with code 0.
  // The loop above has read to the end first, so the command is not cut off while still writing.
  EXPECT_EQ(pclose(pipe), 0);
  return text;
}

// Every option zorbsim has taken, spelt as the scripts and the README spell them.
const std::vector<std::string> options_in_use = {"--dir",
                                                 "--user-dir",
                                                 "--script",
                                                 "--frames",
                                                 "--clock",
                                                 "--date",
                                                 "--shot",
                                                 "--text",
                                                 "--wav",
                                                 "--trace",
                                                 "--player",
                                                 "--fame-log",
                                                 "--realtime",
                                                 "--checker-timeout",
                                                 "--allow-host-clock",
                                                 "--record",
                                                 "--replay",
                                                 "--verify",
                                                 "--info"};

bool is_name_character(char c) { return (c >= 'a' && c <= 'z') || c == '-'; }

// The option an option line of the help describes ("  --name [ARG]  what it does"), or "".
std::string described_option(const std::string& line) {
  // rfind with position 0 tries a match at the start of the line only, so this asks whether the
  // line begins with two spaces and two dashes.
  if (line.rfind("  --", 0) != 0) return "";
  size_t end = 4;
  while (end < line.size() && is_name_character(line[end])) ++end;
  // Nothing that can be part of a name follows the dashes.
  if (end == 4) return "";
  size_t at = end;
  // An argument: one space, then a word.
  if (at + 1 < line.size() && line[at] == ' ' && line[at + 1] != ' ') {
    // Moves to the space that ends the argument. In "  --name NAME  who" the name ends at 8, the
    // argument runs from 9 to 12, and `at` becomes 13. A switch has two or more spaces after its
    // name, so it skips this step and `at` stays at the name's end.
    at = line.find(' ', at + 1);
    if (at == std::string::npos) return "";
  }
  // Then two spaces or more, and the description.
  const size_t text = line.find_first_not_of(' ', at);
  // A gap of one space means running prose, not a description column. In the example above the
  // description starts at 15, which is just 13 + 2, so the line is accepted; "  --name one two" is
  // not.
  if (text == std::string::npos || text < at + 2) return "";
  // Drops the two leading spaces but keeps the dashes: from 2, 8 - 2 = 6 characters, "--name".
  return line.substr(2, end - 2);
}

// Every "--name" the text speaks of.
std::vector<std::string> options_named_in(const std::string& text) {
  std::vector<std::string> names;
  // The search resumes two characters past `at`, which steps over a pair of dashes that starts no
  // name. A name the text repeats is returned once for each time it appears.
  for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    size_t end = at + 2;
    if (end >= text.size() || text[end] < 'a' || text[end] > 'z') continue;
    while (end < text.size() && is_name_character(text[end])) ++end;
    names.push_back(text.substr(at, end - at));
    // Cancels the + 2 of the loop, so the search goes on exactly where the name ended. For "--dir
    // DIR" the name ends at 5, `at` becomes 3 and the next find starts at 5.
    at = end - 2;
  }
  return names;
}

// Three sources are held against one another: the list kept by hand above, the option table and
// the printed help. The hand-kept list is what notices an option that vanished from the table and
// the help together, since the loop over the table could not miss it.
TEST(ZorbsimOptions, EveryOptionTakenIsDescribedByTheHelp) {
  const std::string help = zorbsim_help();
  ASSERT_EQ(help.rfind("usage: zorbsim --dir DIR ", 0), 0u) << help;
  // The help's option lines, "  --name ARG   what it does", by name.
  std::map<std::string, std::string> described;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);)
    if (const std::string name = described_option(line); !name.empty()) described[name] = line;
  for (const std::string& name : options_in_use) {
    EXPECT_TRUE(parser_takes(name)) << name << " is no longer taken";
    EXPECT_TRUE(described.count(name)) << name << " is not in the help:\n" << help;
  }
  for (const auto& option : zorbsim_options()) {
    const std::string name(option.name);
    EXPECT_TRUE(parser_takes(name)) << name;
    // An assertion that stops the test, because described[name] below would otherwise add an empty
    // line for a missing name.
    ASSERT_TRUE(described.count(name)) << name << " is not in the help:\n" << help;
    // The two spaces after the argument make the match end there: a help line reading "--name
    // NAMES  " would not pass for an option whose argument is NAME.
    EXPECT_NE(described[name].find(option_with_argument(option) + "  "), std::string::npos)
        << described[name];
    EXPECT_FALSE(option.help.empty()) << name;
    // The synopsis shows a required option bare and every other one in brackets, as in "--name
    // NAME [--loud]".
    EXPECT_NE(help.find(option.required ? option_with_argument(option)
                                        : "[" + option_with_argument(option) + "]"),
              std::string::npos)
        << name << " is not in the synopsis";
  }
  // Nor does the help speak of an option the parser refuses.
  for (const std::string& name : options_named_in(help)) {
    // These two are the only names the help may mention without parse_options taking them.
    if (name != "--version" && name != "--help") {
      EXPECT_TRUE(parser_takes(name)) << name;
    }
  }
}

TEST(ZorbsimOptions, EachOptionSetsItsOwnField) {
  // The text values all differ, so one stored in another option's field is noticed. --realtime is
  // followed directly by another option, which shows that a switch consumes no value. --record
  // stays out because it is refused together with --realtime.
  const SimOptions o = parse_options({"--dir",      "g",
                                      "--user-dir", "u",
                                      "--script",   "s.txt",
                                      "--frames",   "100",
                                      "--clock",    "13:05:07.25",
                                      "--date",     "1996-02-29",
                                      "--shot",     "5:a.png",
                                      "--shot",     "7:b.png",
                                      "--text",     "t.txt",
                                      "--wav",      "w.wav",
                                      "--trace",    "t.jsonl",
                                      "--player",   "python3 p.py",
                                      "--fame-log", "f.jsonl",
                                      "--realtime", "--checker-timeout",
                                      "3",          "--allow-host-clock"});
  EXPECT_EQ(o.dir, "g");
  EXPECT_EQ(o.user_dir, "u");
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.frames, 100u);
  // 13 * 3600 + 5 * 60 + 7.25 = 46,800 + 300 + 7.25 seconds since midnight.
  EXPECT_DOUBLE_EQ(o.clock_s, 47107.25);
  EXPECT_EQ(o.date.year, 1996);
  EXPECT_EQ(o.date.month, 2);
  EXPECT_EQ(o.date.day, 29);
  // Each --shot adds a pair, split at the colon into number and file, in the order given.
  EXPECT_EQ(o.shots, (std::vector<std::pair<uint64_t, std::string>>{{5, "a.png"}, {7, "b.png"}}));
  EXPECT_EQ(o.text, "t.txt");
  EXPECT_EQ(o.wav, "w.wav");
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.player, "python3 p.py");
  EXPECT_EQ(o.fame_log, "f.jsonl");
  EXPECT_TRUE(o.realtime);
  EXPECT_EQ(o.checker_timeout_s, 3u);
  EXPECT_TRUE(o.allow_host_clock);

  // With --dir alone the defaults stand: 252,000 frames, a clock at noon (43,200 seconds) and a
  // checker timeout of 10 seconds.
  const SimOptions plain = parse_options({"--dir", "g"});
  EXPECT_EQ(plain.frames, 70u * 60 * 60);
  EXPECT_DOUBLE_EQ(plain.clock_s, 12 * 3600.0);
  EXPECT_EQ(plain.checker_timeout_s, 10u);
  EXPECT_FALSE(plain.realtime);
  EXPECT_FALSE(plain.allow_host_clock);
  EXPECT_TRUE(plain.shots.empty());
}

TEST(ZorbsimOptions, RefusalsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Several cases fix which complaint wins. A lone "--dir" lacks its value, and that is reported
  // rather than the missing folder. An empty second --dir replaces the first and counts as none
  // given. "x.png" has no colon, so the whole form is refused, while "a:x.png" has the form and
  // only its number is refused. A timeout of 0 is a whole number within the upper limit and fails
  // a separate lower bound.
  const Case cases[] = {
      {{}, "--dir DIR is required"},
      {{"--dir"}, "--dir needs a value"},
      {{"--frames", "5"}, "--dir DIR is required"},
      {{"--dir", "g", "--dir", ""}, "--dir DIR is required"},
      {{"--dir", "g", "--bogus"}, "unknown option \"--bogus\""},
      {{"--dir", "g", "--realtime", "yes"}, "unknown option \"yes\""},
      {{"--dir", "g", "--player"}, "--player needs a value"},
      {{"--dir", "g", "--clock", "25:00:00.00"}, "--clock takes HH:MM:SS.CC, not \"25:00:00.00\""},
      {{"--dir", "g", "--date", "1979-01-01"},
       "--date takes YYYY-MM-DD (1980-2099), not \"1979-01-01\""},
      {{"--dir", "g", "--shot", "x.png"}, "--shot takes N:FILE.png, not \"x.png\""},
      {{"--dir", "g", "--shot", "a:x.png"},
       "--shot takes a whole number up to 100000000, not \"a\""},
      {{"--dir", "g", "--frames", "-1"},
       "--frames takes a whole number up to 100000000, not \"-1\""},
      {{"--dir", "g", "--checker-timeout", "0"}, "--checker-timeout takes at least 1 second"},
      {{"--dir", "g", "--checker-timeout", "3601"},
       "--checker-timeout takes a whole number up to 3600, not \"3601\""},
  };
  // refusal_of gives "" for arguments that are accepted, which equals none of these messages, so a
  // wrongly accepted line fails too.
  for (const Case& c : cases) EXPECT_EQ(refusal_of(c.args), c.message);
}

TEST(ZorbsimOptions, ARecordingsRunTakesOnlyWhatItDoesNotHold) {
  // --info is the one form here that needs no --dir, and it leaves dir empty.
  const SimOptions info = parse_options({"--info", "r.zrec"});
  EXPECT_EQ(info.info, "r.zrec");
  EXPECT_TRUE(info.dir.empty());
  EXPECT_EQ(parse_options({"--dir", "g", "--record", "r.zrec"}).record, "r.zrec");
  // Options that say where the run lives or what it writes out may accompany a replay; those that
  // would feed it input are refused in the cases below.
  const SimOptions replay = parse_options(
      {"--dir", "g", "--user-dir", "u", "--replay", "r.zrec", "--shot", "5:a.png", "--trace", "t"});
  EXPECT_EQ(replay.replay, "r.zrec");
  EXPECT_EQ(replay.shots.size(), 1u);
  EXPECT_EQ(parse_options({"--dir", "g", "--verify", "r.zrec"}).verify, "r.zrec");
  // A value that is spelt as an option is a value still.
  EXPECT_EQ(parse_options({"--dir", "--frames", "--replay", "r.zrec"}).dir, "--frames");

  const std::string holds = ": the recording holds the run's input";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Combinations are judged once the whole line has been read, so the order of the options does
  // not matter: --clock is refused although --verify comes after it, and --info is refused company
  // on either side. A bad value is reported earlier than a bad combination, which is why "--frames
  // x" beside --info gets the message about the number.
  const Case cases[] = {
      {{"--replay", "r.zrec"}, "--dir DIR is required"},
      {{"--info", "r.zrec", "--frames", "3"}, "--info FILE takes no other options"},
      {{"--dir", "g", "--info", "r.zrec"}, "--info FILE takes no other options"},
      {{"--info", "r.zrec", "--frames", "x"},
       "--frames takes a whole number up to 100000000, not \"x\""},
      {{"--dir", "g", "--replay", "r", "--verify", "v"},
       "--replay and --verify cannot be used together"},
      {{"--dir", "g", "--replay", "r", "--script", "s"},
       "--script cannot be used with --replay" + holds},
      {{"--dir", "g", "--replay", "r", "--player", "p"},
       "--player cannot be used with --replay" + holds},
      {{"--dir", "g", "--verify", "r", "--frames", "5"},
       "--frames cannot be used with --verify" + holds},
      {{"--dir", "g", "--clock", "08:00:00.00", "--verify", "r"},
       "--clock cannot be used with --verify" + holds},
      {{"--dir", "g", "--replay", "r", "--date", "2001-05-06"},
       "--date cannot be used with --replay" + holds},
      {{"--dir", "g", "--replay", "r", "--record", "n"},
       "--record cannot be used with --replay" + holds},
      {{"--dir", "g", "--replay", "r", "--realtime"},
       "--realtime cannot be used with --replay" + holds},
      {{"--dir", "g", "--verify", "r", "--allow-host-clock"},
       "--allow-host-clock cannot be used with --verify" + holds},
      {{"--dir", "g", "--record", "r", "--realtime"},
       "--record cannot be used with --realtime: the checker would go by the host clock, so the "
       "recording could not be replayed"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal_of(c.args), c.message) << c.args.back();
}

TEST(HeadlessOptions, ThePageTakesTheRunsOptionsAndNoneOfZorbsims) {
  const HeadlessOptions o =
      parse_headless_options({"--dir", "/game", "--clock", "08:00:00.00", "--date", "2001-05-06",
                              "--frames", "1000", "--script", "/keys.txt", "--shot", "9:shot.png"});
  EXPECT_EQ(o.dir, "/game");
  EXPECT_DOUBLE_EQ(o.clock_s, 8 * 3600.0);
  EXPECT_EQ(o.date.day, 6);
  EXPECT_EQ(o.frames, 1000u);
  EXPECT_EQ(o.script, "/keys.txt");
  // Stops the test on a wrong count, since the next line indexes the first shot.
  ASSERT_EQ(o.shots.size(), 1u);
  EXPECT_EQ(o.shots[0].first, 9u);
  for (const std::string zorbsims_own : {"--wav", "--trace", "--player", "--realtime"}) {
    try {
      // The message must name the option and not the "x" after it, so parsing has to stop at the
      // first word it does not know.
      parse_headless_options({"--dir", "/game", zorbsims_own, "x"});
      ADD_FAILURE() << "the page took " << zorbsims_own;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()), "unknown option \"" + zorbsims_own + "\"");
    }
  }
}

// A small table of each kind of option: required, switch, repeated, checked value.
struct Picked {
  std::string name;
  bool loud = false;
  std::vector<std::string> items;
  uint64_t count = 0;
};

// Each entry gives the name, the argument's name, the help text, the setter, then whether the
// option is required and whether it repeats, both false when left out. An empty argument name
// makes a switch. The repeat mark shows as "..." in the synopsis; --name does not carry it and can
// still be given twice.
constexpr std::array<CommandOption<Picked>, 4> picked_table = {{
    {"--name", "NAME", "who", [](Picked& p, std::string_view, const std::string& v) { p.name = v; },
     true},
    {"--loud", "", "shout", [](Picked& p, std::string_view, const std::string&) { p.loud = true; }},
    {"--item", "ITEM", "one more",
     [](Picked& p, std::string_view, const std::string& v) { p.items.push_back(v); }, false, true},
    {"--count", "N", "how many",
     [](Picked& p, std::string_view name, const std::string& v) {
       // 9 is the highest value taken. The option's name is passed along for the refusal, so 10
       // gives "--count takes a whole number up to 9".
       p.count = whole_number_option(name, v, 9);
     }},
}};

std::string picked_refusal(const std::vector<std::string>& args) {
  try {
    parse_command_line<Picked>(picked_table, args);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "";
}

TEST(OptionTable, ParsesSwitchesRepeatsAndTheLastValue) {
  // The setters decide what a repeat does: --item appends, so both values stay in order, while
  // --name assigns, so "b" replaces "a".
  const Picked p = parse_command_line<Picked>(
      picked_table, {"--item", "x", "--name", "a", "--loud", "--item", "y", "--name", "b"});
  EXPECT_EQ(p.name, "b");
  EXPECT_TRUE(p.loud);
  EXPECT_EQ(p.items, (std::vector<std::string>{"x", "y"}));
  // A required option is checked after the last word, not as each value is read, so an empty value
  // may still be replaced. The reverse order, "a" and then "", is refused below.
  EXPECT_EQ(parse_command_line<Picked>(picked_table, {"--name", "", "--name", "c"}).name, "c");

  EXPECT_EQ(picked_refusal({"--loud"}), "--name NAME is required");
  EXPECT_EQ(picked_refusal({"--name", "a", "--name", ""}), "--name NAME is required");
  EXPECT_EQ(picked_refusal({"--name", "a", "--item"}), "--item needs a value");
  EXPECT_EQ(picked_refusal({"--name", "a", "--loud", "x"}), "unknown option \"x\"");
  EXPECT_EQ(picked_refusal({"--name", "a", "--count", "10"}),
            "--count takes a whole number up to 9, not \"10\"");
}

TEST(OptionTable, HelpShowsEveryOptionLinedUp) {
  // The limit of 40 columns is inclusive. The first line has 32, and " [--item ITEM]..." would
  // make it 49, so the line breaks there. The second is indented 12 to stand under the first
  // option and comes to exactly 40.
  EXPECT_EQ(command_line_synopsis<Picked>("prog", picked_table, 40),
            "usage: prog --name NAME [--loud]\n"
            "            [--item ITEM]... [--count N]\n");
  // The longest entry, "  --name NAME", has 13 characters, and two spaces after it put every
  // description at column 15, counted from 0.
  EXPECT_EQ(command_line_option_lines<Picked>(picked_table),
            "  --name NAME  who\n"
            "  --loud       shout\n"
            "  --item ITEM  one more\n"
            "  --count N    how many\n");
}

}  // namespace
