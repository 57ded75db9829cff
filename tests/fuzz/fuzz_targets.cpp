#include "fuzz/fuzz_targets.h"

#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "assets/loaders.h"
#include "backends/headless/headless_backend.h"
#include "checker/checksum.h"
#include "dos/text_forms.h"
#include "halloffame/fame_records.h"
#include "keyscript/script.h"
#include "pc/music.h"
#include "recording/recording.h"
#include "recording/recording_coder.h"
#include "shell/zorbalon_machine.h"
#include "state/game.h"
#include "state/machine_blob.h"
#include "support/test_machine.h"
#include "tests/machine/stepped_machine.h"
#include "tests/support/driven_routines.h"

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
  // Built on the first call and then kept, so later inputs only pay for the reset. Held and queued
  // keys are cleared too, so that they don't leak from one input into the next.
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
    // Each loader has its own try block, so bytes refused as a palette are still tried as a font
    // and as a sprite sheet.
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
      // Caught per sprite, so one refused index does not end the loop over the others.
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
  // The last 8 bytes are kept out of the file, and the first four of them form the score, high
  // byte first: 00 00 01 02 gives 258. An input of 8 bytes or fewer means an empty file.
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

// Saves of a played game, made once a process: in the menu, in play, in the hall of fame
// drawn for a new score, in its name entry.
struct PlayedSaves {
  PlayedSaves() : machine(folder.dir) {
    copy_game_folder(folder.dir);
    write_low_hall_of_fame(folder);
    const auto keys = keys_to_a_name_entry();
    for (uint64_t at : {150u, 1200u, 4610u, 4800u}) {
      while (machine.machine.refresh() < at) machine.step(keys);
      saves.push_back(machine.machine.save());
    }
  }
  TestMachine folder;
  Stepped machine;
  std::vector<std::vector<uint8_t>> saves;
};

// Where the sections after the build's name begin, and where the program's records do.
struct BlobParts {
  size_t sections = 0, program = 0;
};
BlobParts parts_of(const std::vector<uint8_t>& blob) {
  ByteReader in(blob);
  (void)in.bytes(8);
  (void)in.u32();
  (void)in.text(256);
  BlobParts parts{blob.size() - in.remaining(), 0};
  while (in.remaining() > 8) {
    const uint32_t tag = in.u32();
    const uint32_t length = in.u32();
    if (tag == section_tag("PROG")) parts.program = blob.size() - in.remaining();
    (void)in.bytes(length);
  }
  return parts;
}

// A played game's save with bytes changed and sealed again: data[0] picks the save and
// whether the changes fall in the program's records or anywhere past the build's name; then
// each change is an offset (3 bytes, low first, taken modulo that part's length) and the byte
// written there. A machine that takes the blob runs on for a while, its speaker rendered.
void fuzz_played_save(const uint8_t* data, size_t size) {
  static PlayedSaves played;
  ZorbalonMachine& machine = played.machine.machine;
  const std::vector<uint8_t>& base = played.saves[(data[0] >> 2) % played.saves.size()];
  const BlobParts parts = parts_of(base);
  const size_t from = (data[0] & 0x10) ? parts.program : parts.sections;
  const size_t length = base.size() - 8 - from;
  std::vector<uint8_t> blob = base;
  for (size_t at = 1; at + 4 <= size; at += 4) {
    const size_t offset = data[at] | size_t(data[at + 1]) << 8 | size_t(data[at + 2]) << 16;
    blob[from + offset % length] = data[at + 3];
  }
  const size_t body = blob.size() - 8;
  const uint64_t digest = blob_digest(std::span(blob).first(body));
  for (int i = 0; i < 8; ++i) blob[body + size_t(i)] = uint8_t(digest >> (8 * i));

  if (machine.load(base)) std::abort();  // each input from the save as it was made
  if (machine.load(blob)) {
    // A refused blob leaves the machine as it was, to the byte.
    if (machine.save() != base) std::abort();
    return;
  }
  // Stepped and heard, as a front end does with it.
  const std::vector<KeyEvent> none;
  std::vector<int16_t> samples(size_t(48000 / Pc::refresh_hz) + 1);
  for (int i = 0; i < 40 && !machine.ended(); ++i) {
    machine.step(none);
    machine.speaker().render(double(machine.refresh()) / Pc::refresh_hz, 48000, samples);
  }
}

int fuzz_machine_blob(const uint8_t* data, size_t size) {
  if (size > 0 && (data[0] & 2)) {
    fuzz_played_save(data, size);
    return 0;
  }
  TestMachine& m = machine();
  Game game(m.pc);
  std::vector<uint8_t> blob(data + (size > 0), data + size);
  if (size > 0 && (data[0] & 1)) {
    std::vector<uint8_t> sealed;
    ByteWriter out(sealed);
    for (char c : std::string_view("ZORBBLOB")) out.u8(uint8_t(c));
    out.u32(machine_blob_format);
    out.text(machine_blob_build());
    out.bytes(blob);
    out.u64(blob_digest(sealed));
    blob = std::move(sealed);
  }
  const std::vector<uint8_t> before = save_machine(m.pc, game);
  try {
    load_machine(blob, m.pc, game);
  } catch (const BlobRefused&) {
    // A refused blob leaves the machine as it was, to the byte.
    if (save_machine(m.pc, game) != before) std::abort();
  }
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

int fuzz_recording_inflate(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t inflated_size = size_t(data[0]) | size_t(data[1]) << 8;
  const std::string_view stream = as_text(data + 2, size - 2);
  const std::optional<std::string> by_stb = stb_coder().inflate(stream, inflated_size);
  const std::optional<std::string> by_zlib = zlib_coder().inflate(stream, inflated_size);
  // zlib checks the stream's own sum and stb does not (the recording's check line covers
  // both), so stb may take what zlib refuses; never the other way, nor other bytes.
  if (by_zlib && by_stb != by_zlib) __builtin_trap();
  if (by_stb && by_stb->size() != inflated_size) __builtin_trap();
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
      {"machine_blob", fuzz_machine_blob},
      {"recording", fuzz_recording},
      {"recording_inflate", fuzz_recording_inflate},
  };
  for (const Entry& e : targets)
    if (e.name == name) return e.target;
  return nullptr;
}
