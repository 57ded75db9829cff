#pragma once
// The game's stepped routines driven to their end on the test machine's virtual clock
// (step_driver.h), as the tests call one routine at a time: each starts the routine's record,
// drives it and hands back what the routine gives.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "halloffame/halloffame.h"

class Pc;
struct Assets;
struct Game;

// --- Keys and delays ---------------------------------------------------------------------
// One poll of the keys, waiting to the next refresh where an empty poll is paced.
int16_t poll_key(Pc& pc);
int16_t wait_for_key(Pc& pc);
void set_fastest_repeat_rate(Pc& pc);
void delay_ms(Pc& pc, float ms);
// direction 0 fades out towards black, any other value back in towards saved_palette.
void fade_palette(Pc& pc, Assets& assets, int first, int last, int steps, int direction);

// --- Sound ---------------------------------------------------------------------------------
void play_music(Pc& pc, std::string_view text);
void sound_tone(Pc& pc, int16_t frequency, float duration);
void play_effect(Game& game, int16_t n);

// --- Programs ------------------------------------------------------------------------------
// Runs a program of the game's folder as the machine does (pc/program_run.h), to its end.
void run_command(Pc& pc, std::string_view command_line,
                 const std::vector<std::string>& environment = {});
int run_program(Pc& pc, const std::function<void(Pc&)>& body);
int16_t check_support_files(Pc& pc);
void farewell_screen(Pc& pc);

// --- Screens and play ----------------------------------------------------------------------
std::string choose_image_set(Game& game, std::string_view pattern);
void title_screen(Game& game);
void get_ready_screen(Game& game);
void march_formation(Game& game);
void update_ship(Game& game);
void update_cannon(Game& game);
void resolve_collisions(Game& game);
// A frame and its halves (shell/frame.h); a game over within them goes on to game_over.
bool play_frame(Game& game);
void move_bombs_invaders_ship(Game& game);
void settle_hits_cannon_shot(Game& game);

// --- The hall of fame ----------------------------------------------------------------------
// The caption, the hall of fame, then the restart the game over ends in.
[[noreturn]] void game_over(Game& game);
void hall_of_fame(Game& game);
int16_t show_hall_of_fame(Game& game, const FameTable& table, int mode);
std::string enter_name(Game& game, int x, int y, int n);
