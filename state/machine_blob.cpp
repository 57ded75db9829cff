/*
 * Turns the virtual PC, the Game and, if asked, the program's own part into one run of bytes, and
 * takes such bytes up again. Loading tests size, magic, format, build name and digest before it
 * parses a section. The sections are then read into separate records, and the running machine
 * changes only after all of them have been read to their end. Then the Pc goes first, since it can
 * still refuse, the Game next and the program last.
 */
#include "state/machine_blob.h"

#include <algorithm>
#include <string_view>

#include "pc/pc.h"
#include "pc/pc_saved.h"
#include "state/game.h"
#include "state/game_state.h"

#ifndef ZORB_VERSION
#define ZORB_VERSION "unknown"
#endif

namespace {

constexpr std::string_view magic = "ZORBBLOB";
constexpr uint32_t game_tag = section_tag("GAME");
constexpr uint32_t program_tag = section_tag("PROG");
constexpr size_t digest_bytes = 8;
// A blob this large is none of ours (ours stay near 100 KB).
constexpr size_t largest_blob = 16u << 20;

// The sizes of what the sections hold: a build that changed one writes another layout even
// where nobody remembered to raise the format.
constexpr uint64_t layout_fingerprint() {
  uint64_t h = 1469598103934665603ull;
  for (uint64_t n :
       {uint64_t(sizeof(Playfield)), uint64_t(sizeof(Entity)), uint64_t(sizeof(Assets)),
        uint64_t(sizeof(MusicState)), uint64_t(Speaker::capacity), uint64_t(Memory::size),
        uint64_t(Memory::page_bytes), uint64_t(screen_width * screen_height),
        uint64_t(text_columns * text_rows)})
    h = (h ^ n) * 1099511628211ull;
  return h;
}

void refuse_unless(bool holds, const std::string& why) {
  if (!holds) throw BlobRefused(why);
}

}  // namespace

std::string machine_blob_build() {
  constexpr char digits[] = "0123456789abcdef";
  std::string layout;
  // Sixteen digits from the top four bits down, leading zeros kept. load_machine reads the whole
  // name with a limit of 256.
  for (int shift = 60; shift >= 0; shift -= 4)
    layout += digits[(layout_fingerprint() >> shift) & 15];
  return "Zorbalon " ZORB_VERSION " layout " + layout;
}

std::vector<uint8_t> save_machine(const Pc& pc, const Game& game) {
  std::vector<uint8_t> blob;
  save_machine(pc, game, blob);
  return blob;
}

void save_machine(const Pc& pc, const Game& game, std::vector<uint8_t>& blob) {
  // The null saver becomes an empty function, which leaves the program section out.
  save_machine(pc, game, blob, nullptr);
}

void save_machine(const Pc& pc, const Game& game, std::vector<uint8_t>& blob,
                  const ProgramSaver& save_program) {
  // Clearing keeps the capacity, but the earlier save is gone from here on, even if this one is
  // then refused.
  blob.clear();
  blob.reserve(128 * 1024);
  ByteWriter out(blob);
  out.bytes(std::span(reinterpret_cast<const uint8_t*>(magic.data()), magic.size()));
  out.u32(machine_blob_format);
  out.text(machine_blob_build());
  pc.save_state(out);
  const size_t mark = out.begin_section(game_tag);
  save_game_state(out, game);
  out.end_section(mark);
  if (save_program) {
    const size_t program = out.begin_section(program_tag);
    save_program(out);
    out.end_section(program);
  }
  // The digest is worked out before its own 8 bytes are added, so it covers exactly what
  // load_machine calls body.
  out.u64(blob_digest(blob));
}

void load_machine(std::span<const uint8_t> blob, Pc& pc, Game& game) {
  load_machine(blob, pc, game, nullptr);
}

void load_machine(std::span<const uint8_t> blob, Pc& pc, Game& game,
                  const ProgramReader& read_program) {
  refuse_unless(blob.size() <= largest_blob, "This is not a saved Zorbalon machine.");
  ByteReader in(blob);
  refuse_unless(in.remaining() >= magic.size() &&
                    std::equal(magic.begin(), magic.end(), in.bytes(magic.size()).begin()),
                "This is not a saved Zorbalon machine.");
  const uint32_t format = in.u32();
  refuse_unless(format == machine_blob_format,
                "This machine was saved in format " + std::to_string(format) +
                    "; this build reads format " + std::to_string(machine_blob_format) + ".");
  const std::string build = in.text(256);
  refuse_unless(build == machine_blob_build(), "This machine was saved by another build (" + build +
                                                   "); this is " + machine_blob_build() + ".");
  // Everything after the build's name is trusted only once the digest matches.
  refuse_unless(blob.size() >= digest_bytes + (blob.size() - in.remaining()),
                "The saved machine is cut short.");
  const auto body = blob.first(blob.size() - digest_bytes);
  ByteReader digest(blob.last(digest_bytes));
  refuse_unless(digest.u64() == blob_digest(body), "The saved machine is damaged.");

  // Skips the header already read: in a blob of 100000 bytes with a 60-byte header, body has 99992
  // bytes and the sections 99932.
  ByteReader sections(body.subspan(blob.size() - in.remaining()));
  try {
    auto saved_pc = pc.read_state(sections);
    ByteReader game_part = sections.section(game_tag);
    auto saved_game = read_game_state(game_part);
    game_part.expect_end();
    std::function<void()> take_up_program;
    if (read_program) {
      ByteReader program_part = sections.section(program_tag);
      // The two saved records live until the end of this block. By the time the returned function
      // runs, apply_game_state has moved the slots and names out of saved_game.
      take_up_program = read_program(program_part, SavedMachine{*saved_pc, *saved_game});
      program_part.expect_end();
    }
    // A program part that no reader asked for is left over here and refuses the blob.
    sections.expect_end();
    pc.restore_state(*saved_pc);  // refuses, changing nothing, before it takes anything up
    apply_game_state(*saved_game, game);
    if (take_up_program) take_up_program();
  } catch (const BlobRefused& refused) {
    // The full stop is added here, so the messages thrown inside carry none.
    throw BlobRefused(std::string("The saved machine cannot be loaded: ") + refused.what() + ".");
  }
}
