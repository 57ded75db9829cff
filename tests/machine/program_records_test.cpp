// A loaded machine's program records are checked before anything is taken up: every state a
// played game saves is taken back, and a blob whose digest is good but one of whose records
// holds a state the game never reaches is refused, naming that record, the machine untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/gameplay.h"
#include "machine/refresh_stepper.h"
#include "pc/program.h"
#include "seam/byte_stream.h"
#include "shell/zorbalon_run.h"
#include "state/game_state.h"
#include "tests/machine/stepped_machine.h"
#include "tests/support/test_machine.h"

namespace {

// The program's section of a blob, its records as the machine saved them.
struct ProgramRecords {
  // The order of the fields is the order of the records in the blob, which the copying below
  // follows.
  ZorbalonRun run;
  ProgramLife life;
  StepperState stepper;
};

// Where the program's section's records begin: past the header and the sections before it.
size_t program_records_at(const std::vector<uint8_t>& blob) {
  // The header must be read in the order it was written, because the text's length decides where
  // the first section starts.
  ByteReader in(blob);
  (void)in.bytes(8);
  (void)in.u32();
  (void)in.text(256);
  // The last 8 bytes are the digest, not a section, so the walk stops when only they remain. Each
  // section is a tag, a length and that many bytes.
  while (in.remaining() > 8) {
    const uint32_t tag = in.u32();
    const uint32_t length = in.u32();
    // The tag and length are already consumed here, so the size less what remains is the offset of
    // the section's first byte. In a blob of 1000 bytes with 700 remaining, that is 300.
    if (tag == section_tag("PROG")) return blob.size() - in.remaining();
    (void)in.bytes(length);
  }
  ADD_FAILURE() << "no program section";
  return 0;
}

// Each record follows its size.
template <class Record>
void copy_record(std::vector<uint8_t>& blob, size_t& at, Record& record, bool into_blob) {
  // The offset is moved past the 4-byte size and then past the record, so calls made in the blob's
  // order walk from one record to the next. From offset 300, a record of 40 bytes is copied at 304
  // and leaves the offset at 344. The size itself is neither checked nor changed.
  at += 4;
  if (into_blob)
    std::memcpy(blob.data() + at, &record, sizeof(Record));
  else
    std::memcpy(&record, blob.data() + at, sizeof(Record));
  at += sizeof(Record);
}

// Takes its own copy of the blob, since copy_record needs one it could write to even when it only
// reads.
ProgramRecords records_of(std::vector<uint8_t> blob) {
  ProgramRecords r;
  size_t at = program_records_at(blob);
  copy_record(blob, at, r.run, false);
  copy_record(blob, at, r.life, false);
  copy_record(blob, at, r.stepper, false);
  return r;
}

// The blob with its records changed and its digest made good again, as the writer seals it.
std::vector<uint8_t> with_records(std::vector<uint8_t> blob,
                                  const std::function<void(ProgramRecords&)>& change) {
  // The records are copied out, changed as typed values and copied back to the same places. No
  // record changes size, so every other byte of the blob but the digest stays as it was.
  ProgramRecords r = records_of(blob);
  change(r);
  size_t at = program_records_at(blob);
  copy_record(blob, at, r.run, true);
  copy_record(blob, at, r.life, true);
  copy_record(blob, at, r.stepper, true);
  // The digest covers everything before its own 8 bytes and is stored lowest byte first: 0x0102
  // would begin with the bytes 02 01. Without a fresh digest the load could fail for that, and the
  // record checks would go untested.
  const size_t body = blob.size() - 8;
  const uint64_t digest = blob_digest(std::span(blob).first(body));
  for (int i = 0; i < 8; ++i) blob[body + size_t(i)] = uint8_t(digest >> (8 * i));
  return blob;
}

// A bool given a byte no bool holds, as a crafted blob can.
void set_byte(bool& flag, uint8_t byte) { std::memcpy(&flag, &byte, 1); }

// NaN compares false with every number, so a range check written as two "out of range" comparisons
// would let it through. The cases below put it in a duration and in a wake time.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Saves after every step and loads the blob straight back into the same machine, which then plays
// on from it. The checks are thereby tried on each state the game passes through, not only on a
// chosen few.
TEST(ProgramRecords, EveryStateAPlayedGameSavesIsTakenBack) {
  const auto keys = keys_to_a_name_entry();
  TestMachine folder;
  copy_game_folder(folder.dir);
  write_low_hall_of_fame(folder);
  Stepped m(folder.dir);
  size_t refused = 0, name_entry_saves = 0;
  std::string first;
  // The refresh bound stops the loop if the game never ends, and the last expectation then tells
  // that it did not.
  while (m.machine.refresh() < 9400 && !m.machine.ended()) {
    m.step(keys);
    const std::vector<uint8_t> blob = m.machine.save();
    if (records_of(blob).run.over.fame.at == HallOfFame::At::entering_name) ++name_entry_saves;
    // The load gives back the text of its refusal, or nothing when the blob is taken. Only the
    // first refusal is kept for the message, while all are counted.
    if (const auto refusal = m.machine.load(blob)) {
      if (refused++ == 0)
        first = "refresh " + std::to_string(m.machine.refresh()) + ": " + *refusal;
    }
  }
  EXPECT_EQ(refused, 0u) << first;
  EXPECT_GT(name_entry_saves, 100u) << "the run should enter a name";
  EXPECT_TRUE(m.machine.ended()) << "the run should end with the farewell";
}

// The Game section of a blob as the loader reads it.
std::unique_ptr<SavedGame> game_of(const std::vector<uint8_t>& blob) {
  ByteReader in(blob);
  (void)in.bytes(8);
  (void)in.u32();
  (void)in.text(256);
  // The same walk as for the program's section, but each section's bytes are given to a reader of
  // their own, so reading the Game cannot run on into the next section.
  while (in.remaining() > 8) {
    const uint32_t tag = in.u32();
    const uint32_t length = in.u32();
    ByteReader part(in.bytes(length));
    if (tag == section_tag("GAME")) return read_game_state(part);
  }
  ADD_FAILURE() << "no Game section";
  return nullptr;
}

// The run's check is also made against the Game read from the same blob: play needs the
// playfield's set-up.
TEST(ProgramRecords, PlayOnAPlayfieldNeverSetUpIsRefused) {
  const auto keys = keys_to_a_name_entry();
  TestMachine folder;
  copy_game_folder(folder.dir);
  Stepped m(folder.dir);
  while (m.machine.refresh() < 1200) m.step(keys);
  const std::vector<uint8_t> blob = m.machine.save();
  const ZorbalonRun run = records_of(blob).run;
  // The playfield matters to the run only in play, so the test first makes sure that the save
  // stands there.
  ASSERT_EQ(run.at, ZorbalonRun::At::waves);
  const std::unique_ptr<SavedGame> game = game_of(blob);
  ASSERT_NE(game, nullptr);
  RecordCheck check;
  // The untouched pair has to pass first. Only then does the refusal below come from the one field
  // changed, and the name in the check from the second call.
  EXPECT_TRUE(run.valid(check, *game)) << check.wrong();
  game->field.frame_span = 0;
  EXPECT_FALSE(run.valid(check, *game));
  EXPECT_EQ(check.wrong(), "the playfield");
}

// One way to spoil a good save. The change is meant to break a single rule, so that the refusal
// can name only the record expected.
struct Crafted {
  std::string what;
  std::function<void(ProgramRecords&)> change;
  std::string says;  // the record the refusal names
};

// Saves at a few points of a game, each with the stage it must stand at, and blobs made from
// them with one field of one record changed.
struct Point {
  // The refresh to save at, counted from the start of the one game that all the points share.
  uint64_t refresh;
  std::function<bool(const ProgramRecords&)> stands;
  std::vector<Crafted> cases;
};

// Stages are cast from numbers that their enums do not name, and bools are set through set_byte,
// because neither value could be written in the ordinary way. The points need not be listed in
// order of refresh, as the test sorts them.
std::vector<Point> points() {
  using Run = ZorbalonRun::At;
  return {
      {150,
       [](const ProgramRecords& r) { return r.run.start.at == StartUp::At::image_set_menu; },
       {{"a menu stage past the last",
         [](auto& r) { r.run.start.menu.at = ImageSetMenu::At(0x1c); }, "the image-set menu"},
        {"the menu's window past its names", [](auto& r) { r.run.start.menu.top = 40; },
         "the image-set menu"},
        {"the highlight on row 0", [](auto& r) { r.run.start.menu.cursor = 0; },
         "the image-set menu"},
        {"a menu of one name more than the Game holds",
         [](auto& r) {
           // The rows and the thumb's step are worked out again from the new count, so the menu
           // still agrees with itself and is wrong only against the Game. A count of 10 becomes
           // 11, with 9 rows and a step of 73 / 11, about 6.64.
           ImageSetMenu& menu = r.run.start.menu;
           menu.count += 1;
           menu.rows = std::min(menu.count, 9);
           menu.thumb_step = float(8 * menu.rows + 1) / float(menu.count);
         },
         "the image-set menu"},
        {"a start-up stage past the last", [](auto& r) { r.run.start.at = StartUp::At(9); },
         "the start-up"},
        {"the keyboard's set-up past its end",
         [](auto& r) { r.run.start.repeat_rate.at = RepeatRateSetUp::At(3); },
         "the keyboard's set-up"},
        {"a checker's verdict of 2", [](auto& r) { r.run.start.check.warned = 2; },
         "the support-file check"},
        {"a program's run past its end",
         [](auto& r) { r.run.start.check.run.at = ProgramRun::At(5); }, "the program's run"},
        {"a fade back in with no palette saved",
         [](auto& r) {
           // The range, the steps and the pass are ordinary values here. What is wrong is the
           // direction, as a fade back in needs a palette saved earlier.
           r.run.start.title.fade = {.first = 140,
                                     .last = 187,
                                     .steps = 60,
                                     .fading_out = false,
                                     .at = PaletteFade::At::pass,
                                     .pass = 3};
         },
         "the palette's fade"}}},
      {300,
       [](const ProgramRecords& r) { return r.run.start.at == StartUp::At::title_screen; },
       {{"an invader pair past the rows", [](auto& r) { r.run.start.title.k = 10; },
         "the title screen"},
        {"the fades' flag a byte of 2", [](auto& r) { set_byte(r.run.start.title.fades, 2); },
         "the title screen"},
        {"a fade's direction a byte of 35",
         [](auto& r) { set_byte(r.run.start.title.fade.fading_out, 35); }, "the palette's fade"},
        {"a fade past the palette", [](auto& r) { r.run.start.title.fade.last = 256; },
         "the palette's fade"},
        {"a fade's pass far past its steps", [](auto& r) { r.run.start.title.fade.pass = 999; },
         "the palette's fade"}}},
      {1200,
       [](const ProgramRecords& r) {
         // The wave's stage is asked for as well as the run's, since many of these cases change
         // records inside the frame being played.
         return r.run.at == Run::waves && r.run.wave.at == WavePlay::At::frame;
       },
       {{"a run stage past the last", [](auto& r) { r.run.at = Run(5); }, "the run"},
        {"a wave stage past the last", [](auto& r) { r.run.wave.at = WavePlay::At(3); },
         "the wave"},
        {"the caption's blink a byte of 7",
         [](auto& r) { set_byte(r.run.wave.get_ready.visible, 7); }, "the get-ready caption"},
        {"a frame stage past the last", [](auto& r) { r.run.wave.frame.at = FramePlay::At(4); },
         "the frame"},
        {"a hit invader past the formation",
         [](auto& r) {
           // The stage is set along with the index, so that the index is in use when it is
           // checked. This case goes one past the last invader, and the next takes 0, which is
           // refused too.
           CollisionPass& hits = r.run.wave.frame.hits.collisions;
           hits.at = CollisionPass::At::invader_hit_sound;
           hits.index = rule::invaders_total + 1;
         },
         "the collisions"},
        {"a landing from invader 0",
         [](auto& r) {
           CollisionPass& hits = r.run.wave.frame.hits.collisions;
           hits.at = CollisionPass::At::landing_sound;
           hits.index = 0;
         },
         "the collisions"},
        {"a bomb hit past the bombs",
         [](auto& r) {
           // The same bound for bombs, one past the last, at the stage that sounds a bomb being
           // hit.
           CollisionPass& hits = r.run.wave.frame.hits.collisions;
           hits.at = CollisionPass::At::shot_bomb_sound;
           hits.index = rule::bombs + 1;
         },
         "the collisions"},
        {"the ship's tune read past its text",
         [](auto& r) {
           // A whole tune is made first and then moved to its music stage, so that the position in
           // the text is the only thing out of range.
           EffectPlay& tune = r.run.wave.frame.moves.ship.tune;
           tune = effect_play(effect::ship_tune);
           tune.at = EffectPlay::At::music;
           tune.music.text_pos = 99;
         },
         "the music"},
        {"three notes in a command of two",
         [](auto& r) { r.run.wave.frame.moves.ship.tune.music.notes.count = 3; }, "the music"},
        {"a beat of NaN seconds",
         [](auto& r) { r.run.wave.frame.moves.march.beat.tone.duration = float(nan); }, "the tone"},
        {"a sound that is none of the eight",
         [](auto& r) { r.run.wave.frame.moves.march.beat.effect = 9; }, "the sound"},
        {"a falling series at infinity",
         [](auto& r) {
           r.run.wave.frame.hits.cannon.sound.series_hz = std::numeric_limits<float>::infinity();
         },
         "the sound"},
        {"a cannon stage past the last",
         [](auto& r) { r.run.wave.frame.hits.cannon.at = CannonUpdate::At(4); }, "the cannon"},
        {"a farewell stage past the last", [](auto& r) { r.run.farewell.at = Farewell::At(3); },
         "the farewell"},
        {"an exit status past a byte", [](auto& r) { r.life.status = 256; }, "the program's life"},
        {"the stepper a refresh ahead of the clock", [](auto& r) { r.stepper.refresh += 1; },
         "the stepper"},
        {"a wake at NaN", [](auto& r) { r.stepper.wake_s = nan; }, "the stepper"},
        {"a wake before the clock", [](auto& r) { r.stepper.wake_s = 1.0; }, "the stepper"},
        {"the stepper's end a byte of 2", [](auto& r) { set_byte(r.stepper.done, 2); },
         "the stepper"}}},
      {4800,
       [](const ProgramRecords& r) {
         // The entry's cursor, glow and length are checked while a name is being typed, so the
         // save must stand at that stage.
         return r.run.at == Run::game_over && r.run.over.fame.at == HallOfFame::At::entering_name;
       },
       {{"the entry's cursor past its cells", [](auto& r) { r.run.over.fame.entry.count = 200; },
         "the name entry"},
        {"more positions than cells",
         [](auto& r) { r.run.over.fame.entry.positions = NameEntry::max_positions + 1; },
         "the name entry"},
        {"a glow past the colour register", [](auto& r) { r.run.over.fame.entry.red = 64; },
         "the name entry"},
        {"the glow's rise a byte of 2", [](auto& r) { set_byte(r.run.over.fame.entry.rising, 2); },
         "the name entry"},
        {"a new score's row past the table", [](auto& r) { r.run.over.fame.row = 16; },
         "the hall of fame"},
        {"a date longer than its room", [](auto& r) { r.run.over.fame.date_length = 9; },
         "the hall of fame"},
        {"an entry of another length", [](auto& r) { r.run.over.fame.entry.limit = 30; },
         "the hall of fame"},
        {"a lock wait of -1 refreshes",
         [](auto& r) { r.run.over.fame.lock_wait.waited_refreshes = -1; },
         "the hall of fame's lock"}}},
      {4610,
       [](const ProgramRecords& r) {
         // This stage comes before the name entry of the point above, though it is listed after
         // it.
         return r.run.at == Run::game_over && r.run.over.fame.at == HallOfFame::At::showing_entry;
       },
       {{"a screen stage past the last",
         [](auto& r) { r.run.over.fame.screen.at = FameScreen::At(4); },
         "the hall of fame's screen"},
        {"a table drawn for an entry in row 0", [](auto& r) { r.run.over.fame.row = 0; },
         "the hall of fame"},
        {"a notice shown past its time", [](auto& r) { r.run.over.fame.notice_refreshes = 281; },
         "the hall of fame"},
        {"a game over stage past the last", [](auto& r) { r.run.over.at = GameOver::At(4); },
         "the game over"}}},
  };
}

// Plays one game through all the points and, at each, loads every spoiled blob into the machine
// that made the good one.
TEST(ProgramRecords, ABlobWithARecordOutOfRangeIsRefusedByName) {
  const auto keys = keys_to_a_name_entry();
  TestMachine folder;
  copy_game_folder(folder.dir);
  write_low_hall_of_fame(folder);
  Stepped m(folder.dir);
  std::vector<Point> saves = points();
  // The machine is only stepped forward, so the points have to be met in rising order: 150, 300,
  // 1200, 4610, 4800.
  std::sort(saves.begin(), saves.end(), [](auto& a, auto& b) { return a.refresh < b.refresh; });
  for (const Point& point : saves) {
    while (m.machine.refresh() < point.refresh) m.step(keys);
    SCOPED_TRACE("saved at refresh " + std::to_string(point.refresh));
    const std::vector<uint8_t> blob = m.machine.save();
    // If the game's timing shifts, this fails with a plain message before the cases are tried on a
    // state they were not written for.
    ASSERT_TRUE(point.stands(records_of(blob))) << "the game is not where the cases assume";
    // Copied out and sealed again unchanged, the records are taken back.
    ASSERT_EQ(m.machine.load(with_records(blob, [](auto&) {})), std::nullopt);
    // Each case starts again from the same good blob, so changes do not add up from one case to
    // the next.
    for (const Crafted& c : point.cases) {
      SCOPED_TRACE(c.what);
      const auto refusal = m.machine.load(with_records(blob, c.change));
      ASSERT_NE(refusal, std::nullopt);
      // The words on both sides of the name are matched too, so "the sound" has to be the whole
      // name and not a part of a longer one.
      EXPECT_NE(refusal->find("record of " + c.says + " holds"), std::string::npos) << *refusal;
      // Saving again has to give the same bytes as before the refused load. The cases that follow,
      // and the steps to the next point, rely on the machine still being where it was.
      EXPECT_EQ(m.machine.save(), blob) << "the machine took something up";
    }
  }
}

}  // namespace
