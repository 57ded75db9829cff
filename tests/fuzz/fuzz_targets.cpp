#include "fuzz/fuzz_targets.h"

#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "assets/loaders.h"
#include "checker/checksum.h"
#include "halloffame/fame_records.h"
#include "backends/headless/headless_backend.h"
#include "pc/music.h"
#include "dos/text_forms.h"
#include "state/game.h"
#include "support/test_machine.h"
#include "keyscript/script.h"
#include "recording/recording.h"

namespace {
void flush_keys(Pc& pc) {
  while (!pc.read_key().empty()) {
  }
}
}  // namespace

namespace {

std::string_view as_text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// One machine and folder for all runs of a process, set back to power-on before each run.
TestMachine& machine() {
  static TestMachine m;
  m.pc.reset_for_restart();
  m.pc.keyboard().release_all(m.pc.memory());
  flush_keys(m.pc);
  return m;
}

}  // namespace

int fuzz_image_loader(const uint8_t* data, size_t size) {
  TestMachine& m = machine();
  m.write_file("x.img", std::string(as_text(data, size)));
  Assets assets;
  m.pc.set_graphics_mode();
  // The same bytes as each of the three payloads; every refusal is an error report.
  try {
    load_palette(m.pc, assets, "x.img");
    send_palette_to_dac(m.pc, assets.palette);
  } catch (const ProgramError&) {
  }
  try {
    load_font(m.pc, assets, "x.img");
  } catch (const ProgramError&) {
  }
  try {
    load_sprite_sheet(m.pc, assets, "x.img");
    for (int k = 0; k < 40; ++k) {
      try {
        m.pc.put_sprite(0, 0, assets.sprite(k), PutMode::copy);
      } catch (const ProgramError&) {
      }
    }
  } catch (const ProgramError&) {
  }
  return 0;
}

int fuzz_hall_of_fame(const uint8_t* data, size_t size) {
  TestMachine& m = machine();
  const size_t file_bytes = size > 8 ? size - 8 : 0;
  m.write_file("zorbfame.scr", std::string(as_text(data, file_bytes)));
  int32_t score = 0;
  for (size_t i = file_bytes; i < size && i < file_bytes + 4; ++i) score = (score << 8) | data[i];
  try {
    FameTable table = read_fame_file(m.pc);
    for (int row = 1; row <= 15; ++row) (void)fame_row_score(table[row]);
    insert_fame_score(table, score, "12/11/95");
    save_fame_file(m.pc, table);
  } catch (const ProgramError&) {
  }
  return 0;
}

int fuzz_music(const uint8_t* data, size_t size) {
  TestMachine& m = machine();
  try {
    play_music(m.pc, as_text(data, size));
  } catch (const ProgramError&) {
  }
  return 0;
}

int fuzz_parse_number(const uint8_t* data, size_t size) {
  (void)parse_number(as_text(data, size));
  return 0;
}

int fuzz_script(const uint8_t* data, size_t size) {
  try {
    (void)parse_script(as_text(data, size));
  } catch (const ScriptError&) {
  }
  return 0;
}

int fuzz_checksum(const uint8_t* data, size_t size) {
  TestMachine& m = machine();
  // Two files from one input, so the shared block buffer carries over between them.
  const size_t split = size ? data[0] * size / 256 : 0;
  m.write_file("a", std::string(as_text(data, split)));
  m.write_file("b", std::string(as_text(data + split, size - split)));
  (void)checksum_files({(m.dir / "a").string(), (m.dir / "b").string()});
  return 0;
}

int fuzz_recording(const uint8_t* data, size_t size) {
  // As a whole file, and as the events behind a good header, where the check would
  // otherwise stop nearly every changed input before the events are read.
  for (const std::string& bytes :
       {std::string(as_text(data, size)), seal_recording({}, as_text(data, size))}) {
    try {
      const Recording recording = read_recording(bytes);
      // What was read is written and read back alike.
      if (read_recording(write_recording(recording)).inputs.size() != recording.inputs.size())
        __builtin_trap();
    } catch (const RecordingError&) {
    }
  }
  return 0;
}

FuzzTarget fuzz_target_named(std::string_view name) {
  struct Entry {
    std::string_view name;
    FuzzTarget target;
  };
  static const Entry targets[] = {
      {"image_loader", fuzz_image_loader},
      {"hall_of_fame", fuzz_hall_of_fame},
      {"music", fuzz_music},
      {"parse_number", fuzz_parse_number},
      {"script", fuzz_script},
      {"checksum", fuzz_checksum},
      {"recording", fuzz_recording},
  };
  for (const Entry& e : targets)
    if (e.name == name) return e.target;
  return nullptr;
}
