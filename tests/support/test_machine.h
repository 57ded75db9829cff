#pragma once
// A virtual PC on the headless backend in a fresh temporary folder, for unit tests.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "backends/headless/headless_backend.h"
#include "pc/pc.h"

struct TestMachine {
  explicit TestMachine(ModuleName module = ModuleName::zorbalon);
  ~TestMachine();
  std::filesystem::path dir;
  HeadlessBackend backend;
  Pc pc;

  // Types one key now (down and up) into the keyboard ring.
  void press(uint8_t scan_code, char layout_character = 0, bool extended = false);
  void type(std::string_view text);
  void write_file(const std::string& name, std::string_view bytes);
  std::string read_file(const std::string& name) const;
};

// The shipped game folder built by the build (build/game), from ZORB_GAME_DIR.
std::filesystem::path game_dir();
// Copies the shipped support files (and programs) into dir.
void copy_game_folder(const std::filesystem::path& dir);

// The message of the error report an action raises, or "" when it returns normally.
std::string error_of(const std::function<void()>& action);

struct Game;
// Copies the shipped game folder into dir and loads its palette (sent to the DAC), font and
// image set into game, with the start-up's own steps.
void load_shipped_assets(const std::filesystem::path& dir, Game& game,
                         std::string_view image_set = "zorbalon.img");
// Brings game to where play begins, as the start-up does: the graphics screen and the timer
// slots, the shipped palette, font and zorbalon.img, the playfield.
void start_playfield_on_shipped_files(TestMachine& machine, Game& game);
