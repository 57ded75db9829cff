/*
 * Builds a throwaway virtual PC around a folder of its own, feeds it keys and files, and can bring
 * a Game to the point where play starts. Text is turned into key positions of the US layout, and
 * each key reaches the Pc as a down event followed at once by its up event. The asset helpers fill
 * the machine's folder from the built game folder before they call the loaders.
 */
#include "tests/support/test_machine.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "assets/loaders.h"
#include "gameplay/gameplay.h"
#include "shell/graphics_start.h"
#include "state/game.h"

namespace fs = std::filesystem;

namespace {

fs::path fresh_directory() {
  std::random_device seed;
  fs::path dir = fs::temp_directory_path() /
                 ("zorb-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
  fs::create_directories(dir);
  return dir;
}

}  // namespace

// Members are initialised in the order the struct declares them, so the folder exists and the
// backend is alive before pc is given both.
TestMachine::TestMachine(ModuleName module)
    : dir(fresh_directory()), backend(12 * 3600.0), pc(backend, module, dir) {}

TestMachine::~TestMachine() {
  std::error_code ec;
  // Owner rights are put back first, so that a folder a test made read-only can still be emptied.
  // The error_code forms keep a failure from throwing out of the destructor.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir, ec);
}

void TestMachine::press(uint8_t scan_code, char layout_character, bool extended) {
  pc.keyboard_event(KeyEvent{scan_code, extended, true, layout_character});
  pc.keyboard_event(KeyEvent{scan_code, extended, false, layout_character});
}

void TestMachine::type(std::string_view text) {
  for (char c : text) {
    auto key = us_key_for(c);
    // A character with no key on the US layout is skipped silently.
    if (!key) continue;
    if (key->second) pc.keyboard_event(KeyEvent{scan::left_shift, false, true, 0});
    press(key->first, us_character(key->first, false));  // Shift makes the capital
    if (key->second) pc.keyboard_event(KeyEvent{scan::left_shift, false, false, 0});
  }
}

void TestMachine::write_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(dir / name, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string TestMachine::read_file(const std::string& name) const {
  std::ifstream in(dir / name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

fs::path game_dir() {
  const char* dir = std::getenv("ZORB_GAME_DIR");
  return dir ? fs::path(dir) : fs::path("build/game");
}

void copy_game_folder(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(game_dir()))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), dir / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
}

std::string error_of(const std::function<void()>& action) {
  // Only a ProgramError becomes text; another exception passes through to the test.
  try {
    action();
  } catch (const ProgramError& error) {
    return error.what();
  }
  return "";
}

void load_shipped_assets(const fs::path& dir, Game& game, std::string_view image_set) {
  copy_game_folder(dir);
  load_palette_and_font(game);
  load_sprite_sheet(game.pc, game.assets, image_set);
}

void start_playfield_on_shipped_files(TestMachine& machine, Game& game) {
  enter_graphics_screen(game);
  make_timer_slots(game);
  load_shipped_assets(machine.dir, game);
  setup_playfield(game);
}
