// The game tells the machine when it is being played (the desktop backend keeps the
// desktop's shortcuts from the keys then): through the waves, not on the screens around them.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "keyscript/script.h"
#include "shell/zorbalon_machine.h"
#include "state/game.h"
#include "state/playfield.h"
#include "tests/support/test_machine.h"

namespace {

struct PlayRecord {
  std::map<uint64_t, bool> in_play_at;  // by refresh
  int frames = 0, frames_out_of_play = 0;
  uint64_t last_frame = 0;
  int16_t last_lives = -1;
};

// Steps the whole program on the shipped files with a key script until the refresh budget is
// spent.
PlayRecord play(std::string_view script, uint64_t refreshes) {
  TestMachine m;
  copy_game_folder(m.dir);
  std::map<uint64_t, std::vector<KeyEvent>> keys;
  for (const ScriptEvent& e : parse_script(script)) keys[e.refresh].push_back(e.key);
  PlayRecord record;
  uint64_t at = 0;
  MachineSetup setup;
  setup.own_folder = m.dir;
  setup.watchers.on_frame = [&](const Game& game) {
    ++record.frames;
    if (!game.pc.game_in_play()) ++record.frames_out_of_play;
    record.last_frame = at;
    record.last_lives = game.field.lives;
  };
  ZorbalonMachine machine(setup);
  const std::vector<KeyEvent> none;
  while (machine.refresh() < refreshes && !machine.ended()) {
    at = machine.refresh();
    const auto found = keys.find(at);
    machine.step(found == keys.end() ? none : found->second);
    record.in_play_at[machine.refresh()] = machine.game_in_play();
  }
  return record;
}

constexpr const char* into_play = "100 key enter\n+100 key enter\n+100 key enter\n+100 key enter\n";

TEST(GameInPlay, ThroughTheWavesNotOnTheScreensAround) {
  // Into play, then standing under the formation until the last cannon is hit.
  const PlayRecord game = play(
      std::string(into_play) + "+100 key enter\n+100 key enter\n+10 down alt\n+100 up alt\n", 6000);
  ASSERT_GT(game.frames, 100);
  EXPECT_EQ(game.frames_out_of_play, 0);
  EXPECT_FALSE(game.in_play_at.at(50));   // the instructions
  EXPECT_FALSE(game.in_play_at.at(250));  // the image-set menu or the title
  ASSERT_EQ(game.last_lives, 1) << "no game over within the run";
  // The explosion of the last cannon is still play; its caption and the hall of fame are not.
  EXPECT_TRUE(game.in_play_at.at(game.last_frame + 100));
  EXPECT_FALSE(game.in_play_at.at(game.last_frame + 400));
  EXPECT_FALSE(game.in_play_at.rbegin()->second);

  // Esc in play: the farewell is no play either.
  const PlayRecord left =
      play(std::string(into_play) + "+100 key enter\n+100 key enter\n+100 key esc\n", 1200);
  ASSERT_GT(left.frames, 10);
  EXPECT_EQ(left.frames_out_of_play, 0);
  EXPECT_FALSE(left.in_play_at.at(left.last_frame + 20));
}

}  // namespace
