/*
 * Reads the settings text into key bindings and window settings, and writes window settings back
 * into such a text. for_each_line feeds numbered lines to a Reader, which stores each accepted
 * value, notes a problem for each refused line, and fills in default keys at the end.
 * settings_text_with walks the lines the same way but replaces only those that name a window
 * setting. Both rely on the order of Setting, where the three key actions come before the window's
 * settings.
 */
#include "settings/player_settings.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace {

// The first three values must match GameAction in number and order, as Reader::line casts one to
// the other, and everything after `fire` is taken as a window setting. setting_names follows the
// same order.
enum class Setting : uint8_t { left, right, fire, scale, fullscreen, scaling, count };
constexpr std::array<std::string_view, size_t(Setting::count)> setting_names = {
    "left", "right", "fire", "scale", "fullscreen", "scaling"};

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The carriage return is trimmed too, so a file with CR LF line ends reads like one with plain
  // LF.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<Setting> setting_named(std::string_view name) {
  const std::string wanted = lower(name);
  for (size_t i = 0; i < setting_names.size(); ++i)
    if (setting_names[i] == wanted) return Setting(i);
  return std::nullopt;
}

// The words of a value, apart at spaces, tabs and commas.
std::vector<std::string_view> words_of(std::string_view value) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while (start < value.size()) {
    const size_t end = value.find_first_of(" \t,", start);
    const size_t stop = end == std::string_view::npos ? value.size() : end;
    // Separators in a row give no empty word: in "left, a" the comma ends "left", the space right
    // after it ends a word of length 0, which is dropped, and "a" follows.
    if (stop > start) words.push_back(value.substr(start, stop - start));
    start = stop + 1;
  }
  return words;
}

// Collects one file: line() is called for the lines in order, then finish() once, since it moves
// the result out.
class Reader {
 public:
  ReadSettings finish() {
    // An action the file leaves alone keeps its default keys, unless the file gave them
    // to another action.
    const KeyBindings defaults = default_key_bindings();
    for (int a = 0; a < game_action_count; ++a) {
      const auto action = GameAction(a);
      // Only an accepted line sets seen_. A refused `left` line therefore gets the default keys
      // back, while an empty `left =` counts as set and leaves the action without keys.
      if (seen_[size_t(a)] != 0) continue;
      for (KeyPosition key : defaults.keys_of(action))
        if (!out_.settings.keys.action_of(key)) out_.settings.keys.bind(key, action);
    }
    return std::move(out_);
  }

  void line(int number, std::string_view text) {
    // The comment is cut before anything is parsed, so a value can never contain "#".
    if (size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    text = trim(text);
    if (text.empty()) return;
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
      problem(number, "a setting reads NAME = VALUE, and " + quoted(text) + " has no \"=\"");
      return;
    }
    const std::string_view name = trim(text.substr(0, equals));
    const std::string_view value = trim(text.substr(equals + 1));
    const auto setting = setting_named(name);
    if (!setting) {
      problem(number, quoted(name) +
                          " is no setting (left, right, fire, scale, fullscreen, "
                          "scaling)");
      return;
    }
    if (int first = seen_[size_t(*setting)]; first != 0) {
      problem(number, quoted(name) + " is set already on line " + std::to_string(first));
      return;
    }
    const bool read = *setting <= Setting::fire ? keys(number, GameAction(*setting), value)
                                                : window(number, *setting, value);
    if (read) seen_[size_t(*setting)] = number;
  }

 private:
  void problem(int number, std::string message) {
    out_.problems.push_back({number, std::move(message)});
  }

  // Checks every word before binding any, so a line with one bad word changes nothing: `left = a
  // ctrl` does not bind A either.
  bool keys(int number, GameAction action, std::string_view value) {
    std::vector<KeyPosition> keys;
    for (std::string_view word : words_of(value)) {
      const auto key = key_position_named(word);
      if (!key) {
        problem(number, quoted(word) + " names no key");
        return false;
      }
      if (auto refusal = key_binding_refusal(*key)) {
        problem(number, *refusal);
        return false;
      }
      // A key may be repeated within one action but not shared by two. Until finish() runs,
      // bindings come only from accepted lines, so seen_ holds the line number for the message.
      if (auto other = out_.settings.keys.action_of(*key); other && *other != action) {
        problem(number, quoted(word) + " is bound to " + std::string(game_action_name(*other)) +
                            " already, on line " + std::to_string(seen_[size_t(*other)]));
        return false;
      }
      keys.push_back(*key);
    }
    for (KeyPosition key : keys) out_.settings.keys.bind(key, action);
    return true;
  }

  // Each case stores its value only after checking it, so a refused line leaves the setting at its
  // default.
  bool window(int number, Setting setting, std::string_view written) {
    WindowSettings& window = out_.settings.window;
    const std::string value = lower(written);
    switch (setting) {
      case Setting::scale: {
        if (value.empty()) {
          window.scale = 0;
          return true;
        }
        int scale = 0;
        const char* last = value.data() + value.size();
        const auto [end, error] = std::from_chars(value.data(), last, scale);
        // from_chars stops at the first character that is no digit and still reports success, so
        // "2x" gives 2 with `end` short of `last`; comparing the two refuses it.
        if (error != std::errc{} || end != last || scale < 1 || scale > WindowSettings::max_scale) {
          problem(number, "scale is a whole number from 1 to " +
                              std::to_string(WindowSettings::max_scale) + ", or nothing, not " +
                              quoted(written));
          return false;
        }
        window.scale = scale;
        return true;
      }
      case Setting::fullscreen:
        if (value != "yes" && value != "no") {
          problem(number, "fullscreen is yes or no, not " + quoted(written));
          return false;
        }
        window.fullscreen = value == "yes";
        return true;
      case Setting::scaling:
        if (value != "sharp" && value != "integer") {
          problem(number, "scaling is sharp or integer, not " + quoted(written));
          return false;
        }
        window.scaling = value == "sharp" ? WindowScaling::sharp : WindowScaling::integer;
        return true;
      default:
        return false;
    }
  }

  // The bindings start empty rather than at the defaults. Otherwise `right = left` would clash
  // with a default binding of the Left key that no line of the file had made.
  ReadSettings out_{PlayerSettings{KeyBindings{}, {}}, {}};
  std::array<int, size_t(Setting::count)> seen_{};  // the line that set each, or 0
};

// Calls `each` with line numbers from 1 and the text without its newline. A newline at the very
// end opens no further line: "a\nb" and "a\nb\n" both give two calls, and an empty text gives
// none.
template <typename Each>
void for_each_line(std::string_view text, Each each) {
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    each(++number, text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Writes what Reader::window reads back: a scale of 0 becomes `scale =` with no value, which is
// read as 0 again.
std::string window_line(Setting setting, const WindowSettings& window) {
  std::string line = std::string(setting_names[size_t(setting)]) + " =";
  switch (setting) {
    case Setting::scale:
      if (window.scale > 0) line += " " + std::to_string(window.scale);
      break;
    case Setting::fullscreen:
      line += window.fullscreen ? " yes" : " no";
      break;
    case Setting::scaling:
      line += window.scaling == WindowScaling::sharp ? " sharp" : " integer";
      break;
    default:
      break;
  }
  return line;
}

}  // namespace

ReadSettings read_player_settings(std::string_view text) {
  Reader reader;
  for_each_line(text, [&](int number, std::string_view line) { reader.line(number, line); });
  return reader.finish();
}

// The active lines must agree with default_key_bindings and the WindowSettings defaults, because
// this text becomes the player's file on a first start and is read from then on.
std::string default_settings_text() {
  return "# Zorbalon's settings, read at every start. A line is NAME = VALUE; # begins a comment.\n"
         "#\n"
         "# Keys of your own for play, beside the game's (Ctrl moves right, Alt left, Space\n"
         "# fires, Esc leaves). They count in play only: on every other screen, and in the\n"
         "# name entry above all, each key is itself. Several keys: left = left a\n"
         "# Key names: a-z, 0-9, - = [ ] ; ' ` \\ . / comma, left right up down home end\n"
         "# pageup pagedown insert delete enter tab backspace shift rshift, kp0-kp9 kp. kp+\n"
         "# kp- kp* kp/ kpenter, f1-f10. P and Pause pause the game; F11 and F12 are the\n"
         "# window's; Ctrl, Alt, Space and Esc keep their meaning.\n"
         "left = left\n"
         "right = right\n"
         "fire =\n"
         "#\n"
         "# The window. scale = N opens it at N x 320 x 240 (nothing: the largest that fits);\n"
         "# fullscreen = yes or no; scaling = sharp (4:3 at any size) or integer (whole\n"
         "# multiples of the game's pixels only, black borders). The options --scale N,\n"
         "# --fullscreen, --window and --scaling sharp|integer set them here too.\n"
         "scale =\n"
         "fullscreen = no\n"
         "scaling = sharp\n";
}

std::string settings_text_with(std::string_view text, const WindowSettings& window) {
  std::string out;
  std::array<bool, size_t(Setting::count)> written{};
  for_each_line(text, [&](int, std::string_view line) {
    std::string_view body = line;
    if (size_t hash = body.find('#'); hash != std::string_view::npos) body = body.substr(0, hash);
    const size_t equals = body.find('=');
    const auto setting = equals == std::string_view::npos
                             ? std::nullopt
                             : setting_named(trim(body.substr(0, equals)));
    // Only the first line of each window setting is rewritten. It is then valid and the one the
    // reader accepts, so a later duplicate cannot override it.
    if (setting && *setting > Setting::fire && !written[size_t(*setting)]) {
      written[size_t(*setting)] = true;
      out += window_line(*setting, window);
    } else {
      out += line;
    }
    out += '\n';
  });
  // The last line had no end of line of its own: it keeps none.
  if (!text.empty() && text.back() != '\n') out.pop_back();
  for (Setting setting : {Setting::scale, Setting::fullscreen, Setting::scaling}) {
    if (written[size_t(setting)]) continue;
    // A text such as "left = a" without a final newline gets one here, or the added setting would
    // run on in the same line.
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += window_line(setting, window) + "\n";
  }
  return out;
}
