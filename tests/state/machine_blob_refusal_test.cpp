// Blobs a machine must refuse, leaving the running machine as it was; and the open files a
// loaded machine takes up again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gameplay/gameplay.h"
#include "shell/frame.h"
#include "state/game.h"
#include "state/machine_blob.h"
#include "tests/support/driven_routines.h"
#include "tests/support/test_machine.h"

namespace {

// Loads the blob over the given machine and returns the refusal's text, or "" when it was taken,
// in which case pc and game now hold the saved state.
std::string refusal_of(const std::vector<uint8_t>& blob, Pc& pc, Game& game) {
  try {
    load_machine(blob, pc, game);
  } catch (const BlobRefused& refused) {
    return refused.what();
  }
  return "";
}

// A game in play for `frames` frames on a machine of its own.
struct Playing {
  // With 0 frames the wave is set up and none of it played. Different frame counts give the tests
  // machines whose saved bytes can be told apart.
  explicit Playing(int frames, ModuleName module = ModuleName::zorbalon) : m(module) {
    start_playfield_on_shipped_files(m, game);
    setup_wave(game);
    for (int frame = 0; frame < frames; ++frame) {
      if (frame % 7 == 0) m.press(scan::space, ' ');
      play_frame(game);
    }
  }
  // Declared before the game, which is built on its pc: members are initialised in the order they
  // are declared.
  TestMachine m;
  Game game{m.pc};
  std::vector<uint8_t> saved() const { return save_machine(m.pc, game); }
};

// The blob with its digest made good again, as one that was damaged before it was sealed.
std::vector<uint8_t> resealed(std::vector<uint8_t> blob) {
  // The last eight bytes are the digest of everything before them, low byte first. Without a fresh
  // one, a changed blob would be refused as damaged before its contents were looked at.
  const size_t body = blob.size() - 8;
  const uint64_t digest = blob_digest(std::span(blob).first(body));
  for (int i = 0; i < 8; ++i) blob[body + size_t(i)] = uint8_t(digest >> (8 * i));
  return blob;
}

// Where the section `tag` begins (its tag), walking the header and the sections before it.
size_t section_at(const std::vector<uint8_t>& blob, std::string_view tag) {
  // The header is eight bytes of magic, the format as a u32, and the build's name as a text, whose
  // length takes four bytes of its own.
  ByteReader in(blob);
  (void)in.bytes(8);
  (void)in.u32();
  (void)in.text(256);
  // The eight bytes left at the end are the digest, not a section.
  while (in.remaining() > 8) {
    // Taken before the tag is read, so the result points at the tag; the contents begin 8 further
    // on, after the tag and the length.
    const size_t at = blob.size() - in.remaining();
    if (in.u32() == section_tag(tag)) return at;
    (void)in.bytes(in.u32());
  }
  // 0 stands for not found, since the header is there and no section can be.
  return 0;
}

TEST(MachineBlobRefusal, CutDamagedOrForeignBlobsLeaveTheMachineAsItWas) {
  const std::vector<uint8_t> blob = Playing(200).saved();
  // Played for fewer frames than the saved one, so that a load which stopped halfway would show in
  // the comparison with `before`.
  Playing target(90);
  const std::vector<uint8_t> before = target.saved();

  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    std::string says;
  };
  std::vector<Case> cases;
  for (size_t length : {size_t(0), size_t(5), size_t(8), size_t(12), size_t(40), blob.size() / 2,
                        blob.size() - 9, blob.size() - 1}) {
    // Below eight bytes not even the magic is whole, so that refusal is named. For the longer cuts
    // the text is "", which is found in every string: some refusal must come, whichever it is.
    cases.push_back({"cut to " + std::to_string(length),
                     std::vector<uint8_t>(blob.begin(), blob.begin() + std::ptrdiff_t(length)),
                     length < 8 ? "not a saved Zorbalon machine" : ""});
  }
  // The bytes at the front hold the magic, the format and the build's name, which have refusals of
  // their own, so the walk starts further in. The digest is left as it was, and one flipped bit
  // must be enough for it.
  for (size_t at = 60; at < blob.size(); at += 4999) {
    auto damaged = blob;
    damaged[at] ^= 0x10;
    cases.push_back({"byte " + std::to_string(at) + " changed", damaged, "damaged"});
  }
  auto other_magic = blob;
  other_magic[0] = 'X';
  cases.push_back({"another magic", other_magic, "not a saved Zorbalon machine"});
  auto other_format = blob;
  // The low byte of the format, straight after the eight of the magic. The digest no longer fits
  // this blob either, so the expected text also shows that the header is judged before the digest.
  other_format[8] = uint8_t(machine_blob_format + 1);
  const std::string other_format_says =
      "saved in format " + std::to_string(machine_blob_format + 1) + "; this build reads format " +
      std::to_string(machine_blob_format);
  cases.push_back({"another format", other_format, other_format_says});
  auto other_build = blob;
  // The name starts at 8 + 4 + 4 = 16, after the magic, the format and its own length, so this is
  // its fifth character.
  other_build[20] ^= 1;  // within the build's name
  cases.push_back({"another build", other_build, "saved by another build"});
  cases.push_back({"a tallyr machine", Playing(0, ModuleName::tallyr).saved(), "other program"});
  // Damage sealed in, in the last section: every part before it reads well.
  auto bad_game = blob;
  const size_t game = section_at(blob, "GAME");
  ASSERT_GT(game, 0u);
  // The 8 skips the section's tag and length. The last 2 picks the third byte of the count, low
  // byte first, so the count grows by millions.
  bad_game[game + 8 + 6 + 2] = 0x7F;  // the timer slots' count, past last_key and the limits
  cases.push_back({"a game with too many slots", resealed(bad_game), "too many timer slots"});
  auto bad_display = blob;
  const size_t display = section_at(blob, "DISP");
  bad_display[display + 8] = 9;  // no such video mode
  cases.push_back({"an unknown video mode", resealed(bad_display), "where 0 to 1 belong"});
  // The BIOS key ring's tail (word 0x1C of the data area at 0x400) past the ring's end.
  const size_t memory = section_at(blob, "MEMO");
  ASSERT_GT(memory, 0u);
  // The section holds a count, then for each page its number in two bytes and its contents. The
  // page wanted has to be searched for by its number.
  ByteReader pages(std::span<const uint8_t>(blob).subspan(memory + 8));
  size_t tail_at = 0;
  for (uint16_t count = pages.u16(), i = 0; i < count && tail_at == 0; ++i) {
    // The reader's span runs to the end of the blob, so what remains in it gives a place in the
    // whole blob.
    const size_t page_at = blob.size() - pages.remaining();
    if (pages.u16() == 0x41C / Memory::page_bytes)
      tail_at = page_at + 2 + 0x41C % Memory::page_bytes;
    (void)pages.bytes(Memory::page_bytes);
  }
  ASSERT_GT(tail_at, 0u);
  // The BIOS ring lies from 0x1E up to 0x3E, in slots of two bytes. 0x3F and 0x40 are past its
  // end; 0x1F is inside it but in the middle of a slot.
  for (const int tail : {0x3F, 0x1F, 0x40}) {
    auto bad_ring = blob;
    bad_ring[tail_at] = uint8_t(tail);
    cases.push_back({"a key ring's tail at " + std::to_string(tail), resealed(bad_ring),
                     "keyboard ring's pointers lie outside it"});
  }
  // The speaker's times and wave: a NaN or an infinity written over one of its doubles.
  const size_t speaker = section_at(blob, "SPKR");
  ASSERT_GT(speaker, 0u);
  // 28 bytes: the section's length in four and three u64 after it.
  ByteReader speaker_header(std::span<const uint8_t>(blob).subspan(speaker + 4, 28));
  const uint32_t speaker_length = speaker_header.u32();
  const uint64_t first_id = speaker_header.u64();
  (void)speaker_header.u64();
  // The cases below write into the first queued note, so there must be one: the third number has
  // to be above the first.
  ASSERT_GT(speaker_header.u64(), first_id) << "the fixture should have notes queued";
  // Writes the double's bits low byte first, as the writer does, and seals the blob again, so that
  // the value is what gets refused and not the digest.
  const auto with_double = [&](size_t at, double value) {
    auto bytes = blob;
    const auto bits = __builtin_bit_cast(uint64_t, value);
    for (int i = 0; i < 8; ++i) bytes[at + size_t(i)] = uint8_t(bits >> (8 * i));
    return resealed(bytes);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Sixteen doubles close the section, so they start 128 bytes before its end; 15 * 8 further on
  // is the last of them.
  const size_t numbers = speaker + 8 + speaker_length - 16 * 8;  // the wave's, last in it
  // 8 for the tag and the length, 24 for the three u64: the end of the last tone follows them.
  cases.push_back({"a last tone ending at NaN", with_double(speaker + 8 + 24, nan),
                   "last tone ends at no time"});
  // That double brings the skipped bytes to 32, where the first note begins. Its start is 5 bytes
  // into it, and its end 8 bytes later, at 13.
  cases.push_back(
      {"a note starting at NaN", with_double(speaker + 8 + 32 + 5, nan), "a note at no time"});
  cases.push_back({"a note ending at infinity", with_double(speaker + 8 + 32 + 13, infinity),
                   "a note at no time"});
  cases.push_back({"a wave's rate of NaN", with_double(numbers, nan), "wave is not a number"});
  cases.push_back({"a filter's state at infinity", with_double(numbers + 15 * 8, -infinity),
                   "wave is not a number"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string refusal = refusal_of(c.bytes, target.m.pc, target.game);
    EXPECT_NE(refusal, "");
    EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
    // Compared after every case, and with an ASSERT, because a target changed by one blob would
    // make the later cases meaningless.
    ASSERT_EQ(target.saved(), before);
  }
  // The untouched blob still loads after all those refusals, and saving again gives the same
  // bytes.
  EXPECT_EQ(refusal_of(blob, target.m.pc, target.game), "");
  EXPECT_EQ(target.saved(), blob);
}

// The writer seals what it is given, so a Game with one playfield field wrong makes a blob
// whose digest is good.
TEST(MachineBlobRefusal, APlayfieldWhoseFramesLeaveTheSheetIsRefused) {
  struct Case {
    std::string what;
    std::function<void(Playfield&)> change;
  };
  // The length of one frame in the sheet, needed to place a frame just where it no longer fits.
  const int words = Playing(0).game.assets.sprite_words;
  ASSERT_GT(words, 0);
  // Frames count from 0, so 5 is an explosion's sixth and 6 a ship's seventh. A frame must fit as
  // a whole: one that starts on the sheet's last word runs off it, and a ship based two frames
  // before the end has no room for its later ones.
  const std::vector<Case> cases = {
      {"an invader's frame past the sheet", [](Playfield& f) { f.invaders[5].frame = 7000; }},
      {"a bomb's drawn frame before it", [](Playfield& f) { f.bombs[1].drawn_frame = -2; }},
      {"a track end's frame on the sheet's last word",
       [](Playfield& f) { f.track_ends[2].frame = sheet_capacity_words - 1; }},
      {"the cannon's frame past the sheet", [](Playfield& f) { f.cannon_frame = 6434; }},
      {"an explosion's sixth frame", [](Playfield& f) { f.explosion_frame = 5; }},
      {"a ship's seventh frame", [](Playfield& f) { f.ship_frame = 6; }},
      {"a ship whose last frame leaves the sheet",
       [&](Playfield& f) { f.ship_frame_base = int16_t(sheet_capacity_words - 2 * words); }},
      {"a march over a span of 3 frames", [&](Playfield& f) { f.frame_span = int16_t(3 * words); }},
      {"a formation of 0 columns", [](Playfield& f) { f.formation_columns = 0; }},
      {"a formation of -6 columns", [](Playfield& f) { f.formation_columns = -6; }},
      {"a formation of 7 rows", [](Playfield& f) { f.formation_rows = 7; }},
  };
  Playing target(90);
  const std::vector<uint8_t> before = target.saved();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each case, so that one wrong field is not carried into the next.
    Playing crafted(120);
    c.change(crafted.game.field);
    const std::string refusal = refusal_of(crafted.saved(), target.m.pc, target.game);
    EXPECT_NE(refusal.find("record of the playfield holds"), std::string::npos) << refusal;
    ASSERT_EQ(target.saved(), before);
  }
  // The same game with no field changed is accepted, so the refusals above come from the changes.
  EXPECT_EQ(refusal_of(Playing(120).saved(), target.m.pc, target.game), "");
}

TEST(MachineBlobRefusal, TimerSlotsHoldingNoTimeAreRefused) {
  struct Case {
    std::string what;
    std::function<void(TimerSlots&)> change;
    std::string says;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A start is a time of day in seconds, and a day has 86400, so 86401 and -1 lie just outside. A
  // NaN is neither below nor above any limit, so a check that only looks for values outside the
  // range would let it pass.
  const std::vector<Case> cases = {
      {"a start at NaN", [&](TimerSlots& s) { s.slot_start[1] = nan; }, "a time that is none"},
      {"a start before midnight", [](TimerSlots& s) { s.slot_start[2] = -1; },
       "a time that is none"},
      {"a start after the day", [](TimerSlots& s) { s.slot_start[0] = 86401; },
       "a time that is none"},
      {"an interval of NaN", [&](TimerSlots& s) { s.slot_interval[1] = nan; },
       "a time that is none"},
      {"a slot armed twice", [](TimerSlots& s) { s.slot_armed[1] = 2; }, "neither armed nor not"},
  };
  Playing target(90);
  const std::vector<uint8_t> before = target.saved();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Playing crafted(120);
    // The cases write to slots 0, 1 and 2.
    ASSERT_GE(crafted.game.slots.slot_start.size(), 3u);
    c.change(crafted.game.slots);
    const std::string refusal = refusal_of(crafted.saved(), target.m.pc, target.game);
    EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
    ASSERT_EQ(target.saved(), before);
  }
}

TEST(MachineBlobRefusal, OpenFilesGoOnFromTheirPlaceInAnotherFolder) {
  TestMachine a;
  Game game_a(a.pc);
  a.write_file("NUMS.TXT", "1 2 3 4 5 6");
  DosDisk& disk_a = a.pc.disk();
  disk_a.open_file("nums.txt", 1, FileMode::input);
  disk_a.open_file("LOG.TXT", 2, FileMode::output);
  EXPECT_EQ(disk_a.read_number(1), 1);
  EXPECT_EQ(disk_a.read_number(1), 2);
  disk_a.write_text(2, "before,");
  // Saved with both files open: two numbers read from the one, and half of the text written to the
  // other.
  const std::vector<uint8_t> blob = save_machine(a.pc, game_a);
  const std::string blob_text(blob.begin(), blob.end());
  EXPECT_EQ(blob_text.find(a.dir.string()), std::string::npos);  // names, never the host's paths

  TestMachine b;
  Game game_b(b.pc);
  b.write_file("NUMS.TXT", a.read_file("NUMS.TXT"));
  const std::vector<uint8_t> before = save_machine(b.pc, game_b);
  // The second folder has NUMS.TXT but no LOG.TXT. One file that cannot be taken up again refuses
  // the whole blob, even though the other could be.
  EXPECT_NE(refusal_of(blob, b.pc, game_b).find("LOG.TXT cannot be opened again"),
            std::string::npos);
  EXPECT_EQ(save_machine(b.pc, game_b), before);

  // The file as it stands at the save, with "before," in it, for the loaded machine to write on
  // from there.
  b.write_file("LOG.TXT", a.read_file("LOG.TXT"));
  ASSERT_EQ(refusal_of(blob, b.pc, game_b), "");
  // Both machines go on from the same place: the third number is next, and the text is added
  // behind what was written. The files are closed before they are read back below.
  for (TestMachine* m : {&a, &b}) {
    EXPECT_EQ(m->pc.disk().read_number(1), 3);
    m->pc.disk().write_text(2, "after");
    m->pc.disk().close_all();
  }
  EXPECT_EQ(b.read_file("LOG.TXT"), "before,after");
  EXPECT_EQ(a.read_file("LOG.TXT"), "before,after");
}

TEST(MachineBlobRefusal, AFileNameThatLeavesTheFolderIsRefused) {
  TestMachine a;
  Game game_a(a.pc);
  a.write_file("NUMS.TXT", "1");
  a.pc.disk().open_file("NUMS.TXT", 1, FileMode::input);
  std::vector<uint8_t> blob = save_machine(a.pc, game_a);
  // The saved name's bytes turned into "../NUMS.TX".
  const std::string blob_text(blob.begin(), blob.end());
  const size_t name = blob_text.find("NUMS.TXT");
  ASSERT_NE(name, std::string::npos);
  const std::string outside = "../NUMS.T";
  std::copy(outside.begin(), outside.end(), blob.begin() + std::ptrdiff_t(name));
  TestMachine b;
  Game game_b(b.pc);
  EXPECT_NE(refusal_of(resealed(blob), b.pc, game_b).find("outside its folder"), std::string::npos);
}

}  // namespace

TEST(MachineBlobRefusal, NoSaveWhileTheMachineWaitsForAProgram) {
  TestMachine m;
  Game game(m.pc);
  m.write_file("sleeper", "#!/bin/sh\nsleep 0.3\n");
  // A file just written need not be executable, and the script has to be run as a program.
  std::filesystem::permissions(m.dir / "sleeper", std::filesystem::perms::owner_all);
  std::string refusal;
  // Called at refreshes that pass while run_command waits, which puts the save attempt inside the
  // wait. The first refusal is kept and ends the attempts.
  m.backend.on_refresh = [&](uint64_t) {
    if (!refusal.empty()) return;
    try {
      (void)save_machine(m.pc, game);
    } catch (const BlobRefused& refused) {
      refusal = refused.what();
    }
  };
  run_command(m.pc, "sleeper");
  // The callback holds references to this test's locals and would try to save again, so it is
  // taken off once the command is done.
  m.backend.on_refresh = nullptr;
  EXPECT_NE(refusal.find("waiting for the program it runs"), std::string::npos) << refusal;
  EXPECT_FALSE(save_machine(m.pc, game).empty());  // once it has ended
}
