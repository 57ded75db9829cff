/*
 * Turns key-script text into one list of key events, each stamped with the refresh at which it
 * happens. parse_script takes the text a line at a time, cuts words off the front with next_word
 * and has key_named expand a key name into its presses or releases, modifiers included. append
 * then adds them to the list under the event limit. Line counts may repeat but not go back. A type
 * line spreads its characters over the refreshes that follow, yet the next "+N" still counts from
 * the line's own refresh.
 */
#include "keyscript/script.h"

#include <charconv>
#include <map>
#include <string>

#include "keyscript/script_limits.h"

namespace {

struct NamedKey {
  uint8_t scan_code;
  bool extended;
};

// Names match exactly, in lower case: "F1" is not found. Left and right Ctrl share a scan code, as
// do the two Alts, and only the extended flag tells them apart.
const std::map<std::string_view, NamedKey>& named_keys() {
  static const std::map<std::string_view, NamedKey> keys = {
      {"space", {scan::space, false}},
      {"enter", {scan::enter, false}},
      {"esc", {scan::esc, false}},
      {"backspace", {scan::backspace, false}},
      {"tab", {scan::tab, false}},
      {"up", {scan::up, true}},
      {"down", {scan::down, true}},
      {"left", {scan::left, true}},
      {"right", {scan::right, true}},
      {"delete", {scan::del, true}},
      {"home", {scan::home, true}},
      {"end", {scan::end, true}},
      {"ctrl", {scan::ctrl, false}},
      {"rctrl", {scan::ctrl, true}},
      {"alt", {scan::alt, false}},
      {"ralt", {scan::alt, true}},
      {"shift", {scan::left_shift, false}},
      {"rshift", {scan::right_shift, false}},
      {"capslock", {scan::caps_lock, false}},
      {"f1", {0x3B, false}},
      {"f2", {0x3C, false}},
      {"f3", {0x3D, false}},
      {"f4", {0x3E, false}},
      {"f5", {0x3F, false}},
      {"f6", {0x40, false}},
      {"f7", {0x41, false}},
      {"f8", {0x42, false}},
      {"f9", {0x43, false}},
      {"f10", {0x44, false}},
      {"f11", {scan::f11, false}},
      {"f12", {scan::f12, false}},
  };
  return keys;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // Dropping a trailing '\r' lets scripts with CRLF line ends parse like the others.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Takes the first word off `text` together with one blank after it; further blanks stay in `text`,
// which the type verb relies on. With nothing left, the word is empty.
std::string_view next_word(std::string_view& text) {
  text = trim(text);
  size_t end = text.find_first_of(" \t");
  std::string_view word = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  return word;
}

bool is_modifier_name(std::string_view name) {
  return name == "shift" || name == "rshift" || name == "ctrl" || name == "rctrl" ||
         name == "alt" || name == "ralt";
}

// A key as a US keyboard reports it: the position, and what the layout types there alone
// and with Shift; the virtual PC's BIOS then applies Shift and Caps Lock, as in the window.
KeyEvent us_key(uint8_t scan_code, bool extended, bool down) {
  KeyEvent key{scan_code, extended, down};
  if (!extended) {
    key.layout_character = us_character(scan_code, false);
    key.layout_shifted = us_character(scan_code, true);
  }
  return key;
}

void append(std::vector<ScriptEvent>& events, uint64_t refresh, const std::vector<KeyEvent>& keys) {
  // Checked before anything is added, so a key's events go in together or not at all.
  check_script_events(events.size() + keys.size());
  for (const KeyEvent& key : keys) events.push_back({refresh, key});
}

}  // namespace

std::vector<KeyEvent> key_named(std::string_view name, bool down) {
  if (name.size() > max_key_name_length) return {};
  // "shift+a", "ctrl+alt+x": the modifiers go down before the key and come up after it, the
  // first named outermost. Read in a loop: a name is outside text, and may be any length.
  std::vector<KeyEvent> held;
  // A '+' at the very start or end of what remains is a key, not a separator: "ctrl++" takes off
  // "ctrl" and leaves "+" to be typed.
  for (size_t plus = name.find('+');
       plus != std::string_view::npos && plus > 0 && plus + 1 < name.size();
       plus = name.find('+')) {
    const std::string_view modifier = name.substr(0, plus);
    if (!is_modifier_name(modifier)) return {};
    // at() throws on a missing name, so every name is_modifier_name accepts must also be in the
    // table.
    const NamedKey& named = named_keys().at(modifier);
    held.push_back(us_key(named.scan_code, named.extended, down));
    name.remove_prefix(plus + 1);
  }
  KeyEvent key;
  if (auto it = named_keys().find(name); it != named_keys().end()) {
    key = us_key(it->second.scan_code, it->second.extended, down);
  } else if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
    // A character is typed by its US key, with Shift where the US layout needs it.
    auto typed = us_key_for(name[0]);
    if (!typed) return {};
    // Shift joins last and so sits innermost: "ctrl+A" goes down as Ctrl, Shift, a and comes up as
    // a, Shift, Ctrl.
    if (typed->second) held.push_back(us_key(scan::left_shift, false, down));
    key = us_key(typed->first, false, down);
  } else {
    return {};
  }
  if (down) {
    held.push_back(key);
    return held;
  }
  std::vector<KeyEvent> keys{key};
  keys.insert(keys.end(), held.rbegin(), held.rend());
  return keys;
}

std::vector<ScriptEvent> parse_script(std::string_view text) {
  std::vector<ScriptEvent> events;
  uint64_t previous = 0;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Runs before the comment is cut off, so a comment must be plain ASCII too.
    for (char c : line)
      if ((uint8_t(c) < 32 && c != '\t' && c != '\r') || uint8_t(c) > 126)
        throw ScriptError{line_number, "not a text line"};
    // Applies to every verb, so "5 type a#b" types only the a.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;

    std::string_view rest = line;
    std::string_view when = next_word(rest);
    const bool relative = !when.empty() && when[0] == '+';
    if (relative) when.remove_prefix(1);
    uint64_t count = 0;
    auto [ptr, ec] = std::from_chars(when.data(), when.data() + when.size(), count);
    // from_chars stops at the first character that is no digit, so "12x" is caught by comparing
    // ptr with the end; a lone "+" leaves `when` empty.
    if (when.empty() || ec != std::errc{} || ptr != when.data() + when.size())
      throw ScriptError{line_number, "expected a refresh count, got \"" + std::string(when) + "\""};
    const uint64_t refresh = relative ? previous + count : count;
    // The count is also tested alone because the sum can wrap: 10 plus 2^64 - 1 gives 9, which
    // would pass as a small refresh.
    if (count > max_script_refresh || refresh > max_script_refresh)
      throw ScriptError{line_number, "refresh count too large"};
    if (refresh < previous) throw ScriptError{line_number, "refresh counts must not go back"};
    previous = refresh;

    std::string_view verb = next_word(rest);
    if (verb == "type") {
      // next_word already took one blank, and this takes a second. With three blanks after "type",
      // the third is typed as a space; blanks at the line's end were trimmed earlier.
      if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      if (rest.empty()) throw ScriptError{line_number, "type needs a text"};
      uint64_t at = refresh;
      // Each character is pressed and released within its own refresh, so "10 type ab" puts a at
      // 10 and b at 11. A tab has no name here and is refused.
      for (char c : rest) {
        // One character a refresh, as a typist would.
        std::string_view name = c == ' ' ? std::string_view("space") : std::string_view(&c, 1);
        auto down = key_named(name, true);
        if (down.empty())
          throw ScriptError{line_number, "cannot type \"" + std::string(1, c) + "\""};
        append(events, at, down);
        append(events, at, key_named(name, false));
        ++at;
      }
      continue;
    }
    std::string_view name = next_word(rest);
    if (!trim(rest).empty()) throw ScriptError{line_number, "unexpected text after the key name"};
    if (verb != "key" && verb != "down" && verb != "up")
      throw ScriptError{line_number, "unknown verb \"" + std::string(verb) + "\""};
    if (name.empty()) throw ScriptError{line_number, std::string(verb) + " needs a key name"};
    // key_named returns nothing for an overlong name as well, so the length is tested first to
    // give its own message.
    if (name.size() > max_key_name_length)
      throw ScriptError{line_number, "a key name is at most " +
                                         std::to_string(max_key_name_length) + " characters"};
    if (key_named(name, true).empty())
      throw ScriptError{line_number, "unknown key \"" + std::string(name) + "\""};
    // "key" passes both tests, so its press and release share a refresh: "key shift+a" adds Shift
    // down, a down, a up, Shift up.
    if (verb != "up") append(events, refresh, key_named(name, true));
    if (verb != "down") append(events, refresh, key_named(name, false));
  }
  return events;
}
