// The get-ready caption: its time on screen, its blinking, its erasing, and the slot it
// leaves behind for the next wave.
#include <algorithm>
#include <string>
#include <vector>

#include "assets/text.h"
#include "screens/screens.h"
#include "services/keys.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/driven_routines.h"
#include "tests/support/step_driver.h"

namespace {

// Runs get_ready_screen on a simulated machine and judges it by the pixels seen at each refresh
// and by the refreshes that pass. A callback set before the call samples the caption while the
// screen runs, and scheduled keys end it early. The interval slots live in the game and outlast a
// call, so how one screen ended decides how the next behaves; tests that run it twice reset the
// slots or use a new game. The caption is both counted and drawn for reference in this colour.
constexpr int colour = 190;

class GetReadyTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    load_assets();
    game.field.wave = 1;
  }
  // The box encloses both caption lines, which start at (130,80) and (130,88).
  int caption_pixels(const Screen& s) const { return count_colour(s, colour, 120, 75, 220, 100); }

  // Refreshes the screen lasted, and how often the caption changed between shown and hidden.
  struct Run {
    uint64_t refreshes = 0;
    int changes = 0;
    bool shown_first = false;
    // Starting values that any measured phase replaces. They stay if the caption changes fewer
    // than twice, so the phase limits mean something only together with the check on changes.
    int shortest_phase = 1 << 30, longest_phase = 0;
  };
  Run run_screen() {
    Run run;
    const uint64_t start = now_refresh();
    // -1 stands for no sample yet, so the first refresh sets shown_first and is not counted as a
    // change.
    int previous = -1;
    uint64_t phase_start = start;
    each_refresh([&](uint64_t r) {
      const int shown = caption_pixels(screen()) > 0;
      if (previous == -1) run.shown_first = shown;
      if (previous != -1 && shown != previous) {
        ++run.changes;
        // Only phases between two seen changes are measured. With changes at start + 28 and start
        // + 57, the first 28 refreshes are left out and 29 is recorded; the phase cut off by the
        // screen's end is left out too.
        if (phase_start != start) {
          run.shortest_phase = std::min(run.shortest_phase, int(r - phase_start));
          run.longest_phase = std::max(run.longest_phase, int(r - phase_start));
        }
        phase_start = r;
      }
      previous = shown;
    });
    get_ready_screen(game);
    // The callback holds references to locals of this function, so it must be gone before they
    // are.
    m.backend.on_refresh = nullptr;
    run.refreshes = now_refresh() - start;
    return run;
  }
};

TEST_F(GetReadyTest, ShowsAboutFourSecondsBlinkingThenErases) {
  const Run run = run_screen();
  // 4.0 s at 70.086 Hz is 280 refreshes; the clock steps every 55 ms.
  EXPECT_GE(run.refreshes, 272u);
  // A clock step is about 3.9 refreshes (0.055 x 70.086), so the limits leave two steps or a
  // little more on either side of 280.
  EXPECT_LE(run.refreshes, 290u);
  EXPECT_TRUE(run.shown_first);
  // Ten phases of 0.4 s fill the four seconds, with nine changes between them; one more or less is
  // allowed.
  EXPECT_GE(run.changes, 8);
  EXPECT_LE(run.changes, 10);
  // A blink phase is 0.4 s (28 refreshes) plus at most a clock step and a pass.
  EXPECT_GE(run.shortest_phase, 27);
  EXPECT_LE(run.longest_phase, 36);
  EXPECT_EQ(count_colour(screen(), 0), screen_width * screen_height) << "nothing left behind";
}

TEST_F(GetReadyTest, CaptionReadsGetReadyAndTheWave) {
  struct Case {
    int16_t wave;
    std::string second_line;
  };
  for (const Case& c : {Case{1, "Wave  1"}, Case{12, "Wave  12"}}) {
    game.field.wave = c.wave;
    Screen first{};
    bool seen = false;
    each_refresh([&](uint64_t) {
      if (!seen) first = screen();
      seen = true;
    });
    // Ends the screen after three refreshes, as only its first picture is needed.
    key_at(now_refresh() + 3, keys::space);
    get_ready_screen(game);
    m.backend.on_refresh = nullptr;

    TestMachine ref;
    ref.pc.set_graphics_mode();
    draw_text(ref.pc, game.assets.font, 130, 80, "Get Ready", colour);
    draw_text(ref.pc, game.assets.font, 130, 88, c.second_line, colour);
    ASSERT_TRUE(seen);
    // The whole screen is compared, so a stray pixel outside the caption fails as well.
    EXPECT_TRUE(first == ref.pc.display().pixels()) << c.second_line;
    EXPECT_EQ(count_colour(screen(), 0), screen_width * screen_height);
    // A wave's play ending with a ship pass, which resets the blink slot; the next
    // screen then starts afresh.
    idle_s(m.pc, 10);
    // Both cases share one game. Left as the key press left them, the slots could end the second
    // wave's screen in a single pass, as NextScreenFollowsHowThePreviousEnded shows.
    interval_elapsed(game, 5, 0.0f);
    interval_elapsed(game, 6, 0.0f);
  }
}

TEST_F(GetReadyTest, AKeyEndsItAndIsTaken) {
  const uint64_t start = now_refresh();
  key_at(start + 40, keys::esc);
  get_ready_screen(game);
  // The screen ends on the very refresh of the key, far short of the full 280.
  EXPECT_EQ(now_refresh(), start + 40);
  EXPECT_EQ(poll_key(m.pc), 0) << "the key does not reach the frame loop";
  EXPECT_EQ(game.last_key, 0);
  EXPECT_EQ(count_colour(screen(), 0), screen_width * screen_height);
}

TEST_F(GetReadyTest, NextScreenFollowsHowThePreviousEnded) {
  struct Case {
    const char* what;
    bool ended_by_key;
    uint64_t min_refreshes, max_refreshes;
  };
  const Case cases[] = {
      {"after a key: slot 6 still armed, one pass", true, 0, 0},
      {"after the full time: four seconds again", false, 272, 290},
  };
  for (const Case& c : cases) {
    // A new machine and game for each case, so that neither clock nor slots carry over from the
    // one before.
    TestMachine fresh;
    limit_run(fresh);
    fresh.pc.set_graphics_mode();
    Game g(fresh.pc);
    g.assets = game.assets;
    g.field.wave = 1;
    interval_elapsed(g, 6, SLOT_SENTINEL);
    if (c.ended_by_key) {
      fresh.backend.schedule(20, KeyEvent{scan::space, false, true, ' '});
      fresh.backend.schedule(20, KeyEvent{scan::space, false, false, ' '});
    }
    get_ready_screen(g);
    // Far longer than the four seconds, so a slot still armed from the first screen has run out by
    // the time the second begins.
    idle_s(fresh.pc, 30);  // the wave's play
    const uint64_t start = fresh.backend.refreshes_passed();
    get_ready_screen(g);
    const uint64_t lasted = fresh.backend.refreshes_passed() - start;
    EXPECT_GE(lasted, c.min_refreshes) << c.what;
    EXPECT_LE(lasted, c.max_refreshes) << c.what;
    int lit = 0;
    for (uint8_t p : fresh.pc.display().pixels()) lit += p != 0;
    EXPECT_EQ(lit, 0) << c.what;
  }
}

}  // namespace
