/*
 * Lets a test call a stepped routine as if it were an ordinary blocking function. Most functions
 * put the routine's record on the stack and give drive a lambda that steps it by reference, so
 * progress stays in the record between steps and the result is read from it once drive returns.
 * Clean-up that must survive an error sits in destructors. Where a routine can end the game, the
 * flag is checked after the drive and control passes to game_over, which does not come back.
 */
#include "tests/support/driven_routines.h"

#include "assets/palette_fade.h"
#include "gameplay/gameplay.h"
#include "gameplay/play_steps.h"
#include "halloffame/game_over.h"
#include "halloffame/hall_of_fame.h"
#include "halloffame/name_entry.h"
#include "pc/music.h"
#include "pc/program.h"
#include "pc/program_run.h"
#include "screens/image_set_menu.h"
#include "screens/screens.h"
#include "screens/title_screen.h"
#include "services/delay.h"
#include "services/keys.h"
#include "shell/farewell.h"
#include "shell/frame.h"
#include "shell/support_check.h"
#include "state/game.h"
#include "tests/support/step_driver.h"

namespace {

// However a routine is left (an error unwinding through it), the program it ran ends too.
struct DropProgramOnExit {
  Pc& pc;
  ~DropProgramOnExit() { pc.drop_program(); }
};

// The typing flag cleared however a name entry is left, an error report among the ways.
struct TypingEnds {
  Pc& pc;
  ~TypingEnds() { pc.set_typing_wanted(false); }
};

}  // namespace

int16_t poll_key(Pc& pc) {
  const KeyPoll poll = poll_key_once(pc);
  // The key was taken before this wait, so one that arrives while the clock advances is left for a
  // later poll.
  if (poll.wait_until_s) advance_to(pc, *poll.wait_until_s);
  return poll.key;
}

int16_t wait_for_key(Pc& pc) {
  KeyWait wait;
  drive(pc, [&] { return step(pc, wait); });
  return wait.key;
}

void set_fastest_repeat_rate(Pc& pc) {
  RepeatRateSetUp set_up;
  drive(pc, [&] { return step(pc, set_up); });
}

void delay_ms(Pc& pc, float ms) {
  // With no end time from delay_end_s, the clock is left where it is.
  if (const std::optional<double> end_s = delay_end_s(pc, ms)) advance_to(pc, *end_s);
}

void fade_palette(Pc& pc, Assets& assets, int first, int last, int steps, int direction) {
  PaletteFade fade = palette_fade(first, last, steps, direction);
  drive(pc, [&] { return step(pc, assets, fade); });
}

void play_music(Pc& pc, std::string_view text) {
  MusicPlay play;
  drive(pc, [&] { return step(pc, text, play); });
}

void sound_tone(Pc& pc, int16_t frequency, float duration) {
  TonePlay tone = tone_play(frequency, duration);
  drive(pc, [&] { return step(pc, tone); });
}

void play_effect(Game& game, int16_t n) {
  EffectPlay sound = effect_play(n);
  drive(game.pc, [&] { return step(game, sound); });
}

void run_command(Pc& pc, std::string_view command_line,
                 const std::vector<std::string>& environment) {
  // Declared before the run is started, so the program is dropped even when start_program_run
  // itself throws.
  const DropProgramOnExit drop{pc};
  ProgramRun run = start_program_run(pc, command_line, environment);
  drive(pc, [&] { return step(pc, run); });
}

int run_program(Pc& pc, const std::function<void(Pc&)>& body) {
  ProgramLife life;
  drive(pc, [&] {
    return step(
        pc, life,
        [&] {
          // The whole body runs inside a single step and then reports the end, so stepped routines
          // it calls are driven by their own nested drives.
          body(pc);
          return Step::finished();
        },
        [] {});
  });
  return life.status;
}

int16_t check_support_files(Pc& pc) {
  const DropProgramOnExit drop{pc};
  SupportFileCheck check;
  drive(pc, [&] { return step(pc, check); });
  return check.warned;
}

void farewell_screen(Pc& pc) {
  Farewell farewell;
  drive(pc, [&] { return step(pc, farewell); });
}

std::string choose_image_set(Game& game, std::string_view pattern) {
  ImageSetMenu menu = image_set_menu(game, pattern);
  drive(game.pc, [&] { return step(game, menu); });
  // The choice is still held by the menu record when the drive ends, so it is taken out here.
  return take_chosen_image_set(game, menu);
}

void title_screen(Game& game) {
  TitleScreen title = title_screen_start(game);
  drive(game.pc, [&] { return step(game, title); });
}

void get_ready_screen(Game& game) {
  GetReady screen;
  drive(game.pc, [&] { return step(game, screen); });
}

void march_formation(Game& game) {
  MarchFormation march;
  drive(game.pc, [&] { return step(game, march); });
}

void update_ship(Game& game) {
  ShipUpdate ship;
  drive(game.pc, [&] { return step(game, ship); });
}

void update_cannon(Game& game) {
  CannonUpdate cannon;
  drive(game.pc, [&] { return step(game, cannon); });
  // game_over never returns, so a caller gets control back from here only while the flag is clear.
  if (game.game_over) game_over(game);
}

void resolve_collisions(Game& game) {
  CollisionPass hits;
  drive(game.pc, [&] { return step(game, hits); });
  if (game.game_over) game_over(game);
}

bool play_frame(Game& game) {
  FramePlay frame;
  drive(game.pc, [&] { return step(game, frame); });
  if (game.game_over) game_over(game);
  // Reached only when the game goes on: false if the last key was Esc, true for any other.
  return game.last_key != key_code::esc;
}

void move_bombs_invaders_ship(Game& game) {
  FrameMoves moves;
  drive(game.pc, [&] { return step(game, moves); });
}

void settle_hits_cannon_shot(Game& game) {
  FrameHits hits;
  drive(game.pc, [&] { return step(game, hits); });
  if (game.game_over) game_over(game);
}

void game_over(Game& game) {
  GameOver over;
  drive(game.pc, [&] { return step(game, over); });
  // The function is declared noreturn, so restart_program has to leave by unwinding; if it came
  // back, the behaviour would be undefined.
  game.pc.restart_program("zorbalon.exe");
}

void hall_of_fame(Game& game) {
  HallOfFame fame;
  drive(game.pc, [&] { return step(game, fame); });
}

int16_t show_hall_of_fame(Game& game, const FameTable& table, int mode) {
  FameScreen screen = fame_screen(mode);
  drive(game.pc, [&] { return step(game, table, screen); });
  // The table is handed in afresh at each step, but the key is kept in the screen's record, which
  // outlives the drive.
  return screen.key;
}

std::string enter_name(Game& game, int x, int y, int n) {
  // Being the first local, it is destroyed last: the name is already copied into the return value
  // when the typing flag is cleared.
  const TypingEnds typing{game.pc};
  NameEntry entry = name_entry(x, y, n);
  drive(game.pc, [&] { return step(game, entry); });
  return entered_name(entry);
}
