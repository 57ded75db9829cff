#pragma once
// The stepped machine as the tests drive it: a machine on a folder of its own, stepped by the
// keys of a script, and what each refresh shows and plays.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "devices/display.h"
#include "devices/speaker.h"
#include "halloffame/fame_records.h"
#include "keyscript/script.h"
#include "pc/pc.h"
#include "shell/zorbalon_machine.h"
#include "tests/support/blessed.h"
#include "tests/support/test_machine.h"

constexpr double sample_rate = 48000;

struct Refresh {
  std::array<uint8_t, screen_width * screen_height> pixels;
  std::array<DacColour, 256> dac;
  std::array<TextCell, text_columns * text_rows> cells;
  std::vector<int16_t> sound;  // the samples up to this refresh
  bool operator==(const Refresh&) const = default;
};

inline Refresh capture(const Display& display, Speaker& speaker, uint64_t refresh,
                       uint64_t& samples) {
  Refresh r{display.pixels(), display.dac(), display.cells(), {}};
  const auto until = uint64_t(std::floor(double(refresh) / Pc::refresh_hz * sample_rate));
  r.sound.resize(size_t(until - samples));
  speaker.render(double(samples) / sample_rate, sample_rate, r.sound);
  samples = until;
  return r;
}

// A run's refreshes as fixture lines: a digest of each block of `block` refreshes (their
// pictures, colour registers, text screens and samples), named by the refreshes it covers.
inline std::vector<std::string> refresh_digest_lines(const std::vector<Refresh>& run,
                                                     size_t block = 50) {
  std::vector<std::string> lines;
  for (size_t first = 0; first < run.size(); first += block) {
    uint64_t digest = fnv1a(std::string_view{});
    const size_t end = std::min(run.size(), first + block);
    for (size_t i = first; i < end; ++i) {
      const Refresh& r = run[i];
      digest = fnv1a(r.pixels, digest);
      digest = fnv1a({reinterpret_cast<const uint8_t*>(r.dac.data()), sizeof r.dac}, digest);
      digest = fnv1a({reinterpret_cast<const uint8_t*>(r.cells.data()), sizeof r.cells}, digest);
      digest = fnv1a({reinterpret_cast<const uint8_t*>(r.sound.data()),
                      r.sound.size() * sizeof(int16_t)},
                     digest);
    }
    lines.push_back("refreshes " + std::to_string(first + 1) + "-" + std::to_string(end) + " " +
                    hex_digest(digest));
  }
  return lines;
}

// Through the screens into play, the cannon left under the bombs, then Enter now and then
// for the game over's caption, the name entry and the hall of fame.
inline std::vector<ScriptEvent> keys_to_a_game_over() {
  std::string script;
  for (int r = 100; r <= 600; r += 100) script += std::to_string(r) + " key enter\n";
  script += "610 down alt\n641 up alt\n";
  for (int r = 3000; r <= 9000; r += 400) script += std::to_string(r) + " type Al\n+2 key enter\n";
  return parse_script(script);
}

// A machine and its folder, stepped by the keys of a script.
struct Stepped {
  explicit Stepped(const std::filesystem::path& folder) : machine(setup_for(folder)) {}
  static MachineSetup setup_for(const std::filesystem::path& folder) {
    MachineSetup setup;
    setup.own_folder = folder;
    setup.date = Backend::Date{2026, 3, 7};
    return setup;
  }
  Refresh step(const std::map<uint64_t, std::vector<KeyEvent>>& keys) {
    static const std::vector<KeyEvent> none;
    const auto found = keys.find(machine.refresh());
    machine.step(found == keys.end() ? none : found->second);
    return capture(machine.display(), machine.speaker(), machine.refresh(), samples);
  }
  ZorbalonMachine machine;
  uint64_t samples = 0;
};

inline std::map<uint64_t, std::vector<KeyEvent>> by_refresh(const std::vector<ScriptEvent>& keys) {
  std::map<uint64_t, std::vector<KeyEvent>> map;
  for (const ScriptEvent& event : keys) map[event.refresh].push_back(event.key);
  return map;
}

// The script to a game over with shots fired, on a folder whose hall of fame any score
// enters: through the menu, the title, play, the game over, the hall of fame and the name
// entry, then the restart into play again, left with Esc for the farewell.
inline std::map<uint64_t, std::vector<KeyEvent>> keys_to_a_name_entry() {
  auto keys = by_refresh(keys_to_a_game_over());
  std::string script;
  for (int r = 660; r < 2900; r += 20) script += std::to_string(r) + " key space\n";
  script += "9100 key esc\n9200 key space\n";
  for (const ScriptEvent& e : parse_script(script)) keys[e.refresh].push_back(e.key);
  return keys;
}

inline void write_low_hall_of_fame(TestMachine& folder) {
  FameTable table;
  fill_default_fame_table(table);
  std::string bytes;
  for (int row = 1; row <= 15; ++row) {
    table[size_t(row)].score_text = fame_score_text(16 - row);
    bytes.append(reinterpret_cast<const char*>(&table[size_t(row)]), sizeof(FameRecord));
  }
  folder.write_file("zorbfame.scr", bytes);
}
