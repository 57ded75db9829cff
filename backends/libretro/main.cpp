// zorbalon_libretro: the game behind the libretro API, stepped one display refresh a frame.
// The API is a set of free functions over the one core a front end has loaded, so the core
// lives in one object reached from them; nothing else in the game is global.
#include <dlfcn.h>
#include <libretro.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "backends/libretro/core_recording.h"
#include "backends/libretro/retro_input.h"
#include "backends/picture/picture.h"
#include "checker/in_process_tallyr.h"
#include "devices/display.h"
#include "devices/speaker.h"
#include "host/host_files.h"
#include "host/host_services.h"
#include "seam/byte_stream.h"
#include "seam/errors.h"
#include "shell/zorbalon_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr double refresh_hz = 70.086;
constexpr double sample_rate = 48000.0;

// The file of this core as the front end loaded it (the one dladdr names), absolute.
fs::path core_file() {
  Dl_info self{};
  if (!dladdr(reinterpret_cast<const void*>(&core_file), &self) || !self.dli_fname) return {};
  std::error_code error;
  const fs::path file = fs::absolute(self.dli_fname, error);
  return error ? fs::path() : file;
}

// A core starts no programs: the checker is built in and run in-process, stepped and saved
// with the machine. It vouches for this very core, whose file it sums as the game, with the
// sums the build made over that file after linking (a file cannot hold its own sum), which
// lie beside it: zorbalon_libretro.so and zorbalon_libretro.sums. The folder's TALLYR.EXE
// stands for the checker, as the desktop's folder has it.
class CoreHostServices : public HostServices {
 public:
  explicit CoreHostServices(fs::path core) : core_(std::move(core)) {}

  HostFiles& files() override { return files_; }

  std::unique_ptr<ChildProgram> start_program(const fs::path& program,
                                              const std::vector<std::string>& arguments,
                                              const fs::path& folder,
                                              const std::vector<std::string>& environment,
                                              bool) override {
    std::string name = program.stem().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    if (name != "TALLYR" || core_.empty()) raise_error(illegal_function_call);
    std::optional<std::vector<int32_t>> table = read_table();
    if (!table) raise_error(illegal_function_call);
    return start_in_process_tallyr({.table = std::move(*table), .game_file = core_}, folder,
                                   arguments, environment);
  }

  std::unique_ptr<ChildProgram> resume_program(const fs::path&, const fs::path& folder,
                                               const std::vector<std::string>& environment,
                                               ByteReader& saved) override {
    return resume_in_process_tallyr(core_, folder, environment, saved);
  }

  fs::path sums_file() const { return fs::path(core_).replace_extension(".sums"); }

 private:
  std::optional<std::vector<int32_t>> read_table() const;

  fs::path core_;
  PosixHostFiles files_;
};

struct Core {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video = nullptr;
  retro_audio_sample_batch_t audio = nullptr;
  retro_input_poll_t input_poll = nullptr;
  retro_input_state_t input_state = nullptr;
  retro_log_printf_t log = nullptr;

  MachineSetup setup;
  std::unique_ptr<CoreHostServices> host;  // outlives the machine, which runs its programs
  std::unique_ptr<CoreRecording> recording;  // outlives the machine, whose host it is
  int sessions = 0;
  std::unique_ptr<ZorbalonMachine> machine;
  std::vector<KeyEvent> keys;  // from the keyboard callback, for the coming refresh
  MergedKeys merged;
  std::unique_ptr<Picture> picture = std::make_unique<Picture>();
  int width = 320, height = 200;
  uint64_t samples_sent = 0;  // at sample_rate since power-on
  std::vector<int16_t> mono, stereo;
  std::vector<uint8_t> state;  // room kept for saves: run-ahead saves every frame
};

Core& core() {
  static Core the_core;
  return the_core;
}

void say(retro_log_level level, const std::string& text) {
  if (core().log) core().log(level, "[zorbalon] %s\n", text.c_str());
}

std::optional<std::vector<int32_t>> CoreHostServices::read_table() const {
  std::ifstream in(sums_file(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::optional<std::vector<int32_t>> table =
      in ? checker_table_from_text(text.str()) : std::nullopt;
  if (!table)
    say(RETRO_LOG_ERROR, "the checker's sums cannot be read: " + sums_file().string() +
                             " belongs beside the core, as installed");
  return table;
}

void on_keyboard(bool down, unsigned keycode, uint32_t character, uint16_t /*modifiers*/) {
  if (auto key = retro_key_event(keycode, down, character))
    core().merged.keyboard(*key, core().keys);
}

fs::path front_end_folder(unsigned which) {
  const char* dir = nullptr;
  if (core().environment && core().environment(which, &dir) && dir && *dir) return dir;
  return {};
}

// The shipped files when the front end gives no content: the installed game folder, found
// from this core's own place (PREFIX/lib/ARCH/libretro beside PREFIX/lib/games/zorbalon),
// or the build's game folder for a core run from the build.
fs::path shipped_folder() {
  std::error_code error;
  if (const fs::path core = core_file(); !core.empty()) {
    const fs::path installed = core.parent_path() / ".." / ".." / "games" / "zorbalon";
    if (fs::exists(installed / "zorbalon.img", error))
      return fs::weakly_canonical(installed, error);
  }
#ifdef ZORB_BUILD_GAME_FOLDER
  if (fs::exists(fs::path(ZORB_BUILD_GAME_FOLDER) / "zorbalon.img", error))
    return ZORB_BUILD_GAME_FOLDER;
#endif
  return {};
}

PadHeld pad_held() {
  auto held = [](unsigned id) { return core().input_state(0, RETRO_DEVICE_JOYPAD, 0, id) != 0; };
  const int16_t stick_x = core().input_state(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                                             RETRO_DEVICE_ID_ANALOG_X);
  constexpr int16_t stick_dead_zone = 0x4000;
  return PadHeld{.left = held(RETRO_DEVICE_ID_JOYPAD_LEFT) || stick_x < -stick_dead_zone,
                 .right = held(RETRO_DEVICE_ID_JOYPAD_RIGHT) || stick_x > stick_dead_zone,
                 .fire = held(RETRO_DEVICE_ID_JOYPAD_A) || held(RETRO_DEVICE_ID_JOYPAD_B),
                 .start = held(RETRO_DEVICE_ID_JOYPAD_START),
                 .select = held(RETRO_DEVICE_ID_JOYPAD_SELECT)};
}

void send_picture() {
  Core& c = core();
  const Display& display = c.machine->display();
  if (display.mode() == VideoMode::text)
    draw_text_picture(display, text_cursor_on(c.machine->refresh()), *c.picture);
  else
    draw_graphics_picture(display, *c.picture);
  if (c.picture->width != c.width || c.picture->height != c.height) {
    c.width = c.picture->width;
    c.height = c.picture->height;
    retro_game_geometry geometry{unsigned(c.width), unsigned(c.height), 640, 400, 4.0f / 3.0f};
    c.environment(RETRO_ENVIRONMENT_SET_GEOMETRY, &geometry);
  }
  c.video(c.picture->pixels.data(), unsigned(c.width), unsigned(c.height),
          size_t(c.width) * sizeof(uint32_t));
}

// The speaker from the last sample sent up to the refresh the machine now stands at.
void send_sound() {
  Core& c = core();
  const auto until = uint64_t(std::floor(double(c.machine->refresh()) / refresh_hz * sample_rate));
  if (until <= c.samples_sent) return;
  const size_t count = size_t(until - c.samples_sent);
  c.mono.resize(count);
  c.machine->speaker().render(double(c.samples_sent) / sample_rate, sample_rate, c.mono);
  c.stereo.resize(count * 2);
  for (size_t i = 0; i < count; ++i) c.stereo[2 * i] = c.stereo[2 * i + 1] = c.mono[i];
  c.audio(c.stereo.data(), count);
  c.samples_sent = until;
}

// A machine switched on afresh, recorded from its power-on.
void power_on() {
  Core& c = core();
  c.recording =
      std::make_unique<CoreRecording>(c.setup.own_folder, c.setup.shared_folder,
                                      c.setup.start_time_of_day_s, c.setup.date, ++c.sessions,
                                      *c.host);
  c.setup.host = &c.recording->host_services();
  c.machine = std::make_unique<ZorbalonMachine>(c.setup);
  c.samples_sent = 0;
}

// The machine switched off: its recording saved, then both gone.
void power_off() {
  Core& c = core();
  if (c.machine && c.recording) {
    // An end comes within a step, after which the machine stands at the next refresh: the
    // refreshes passed are one fewer, as zorbsim counts them.
    const bool ended = c.machine->ended();
    const uint64_t last = ended ? c.machine->refresh() - 1 : c.machine->refresh();
    const std::string end =
        ended ? "ended " + std::to_string(last) + " " + std::to_string(c.machine->exit_status())
              : "stopped " + std::to_string(last);
    if (auto refusal = c.recording->save(last, end))
      say(RETRO_LOG_WARN, "the game's recording was not saved: " + *refusal);
  }
  c.machine.reset();
  c.recording.reset();
}

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t environment) {
  core().environment = environment;
  bool no_content = true;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_content);
  retro_log_callback logging{};
  if (environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging)) core().log = logging.log;
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) { core().video = video; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio) {
  core().audio = audio;
}
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) { core().input_poll = poll; }
RETRO_API void retro_set_input_state(retro_input_state_t state) { core().input_state = state; }

RETRO_API void retro_init(void) {}
RETRO_API void retro_deinit(void) { power_off(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof(*info));
  info->library_name = "Zorbalon";
  info->library_version = ZORB_VERSION;
  info->valid_extensions = "img";  // any image set of a game folder: the folder is the game
  info->need_fullpath = true;
  info->block_extract = true;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  std::memset(info, 0, sizeof(*info));
  info->geometry = {unsigned(core().width), unsigned(core().height), 640, 400, 4.0f / 3.0f};
  info->timing = {refresh_hz, sample_rate};
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API bool retro_load_game(const retro_game_info* game) {
  Core& c = core();
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!c.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    say(RETRO_LOG_ERROR, "the front end cannot show XRGB8888 pixels");
    return false;
  }
  retro_keyboard_callback keyboard{on_keyboard};
  c.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);

  MachineSetup& setup = c.setup;
  setup = MachineSetup{};
  // Absolute: the programs the machine runs start in the player's folder.
  setup.shared_folder =
      fs::absolute(game && game->path ? fs::path(game->path).parent_path() : shipped_folder());
  if (!(game && game->path) && shipped_folder().empty()) {
    say(RETRO_LOG_ERROR, "no game folder: load an image set of one (zorbalon.img)");
    return false;
  }
  // The hall of fame and the player's own files live in the front end's save folder.
  fs::path saves = front_end_folder(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY);
  if (saves.empty()) saves = front_end_folder(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY);
  if (saves.empty()) {
    say(RETRO_LOG_ERROR, "the front end gives no save folder for the hall of fame");
    return false;
  }
  setup.own_folder = fs::absolute(saves / "zorbalon");
  std::error_code error;
  fs::create_directories(setup.own_folder, error);
  if (error) {
    say(RETRO_LOG_ERROR, "cannot make " + setup.own_folder.string() + ": " + error.message());
    return false;
  }
  if (!c.host) c.host = std::make_unique<CoreHostServices>(core_file());
  try {
    power_on();
  } catch (const std::exception& failure) {
    say(RETRO_LOG_ERROR, failure.what());
    c.machine.reset();
    c.recording.reset();
    return false;
  }
  return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game(void) { power_off(); }

RETRO_API void retro_reset(void) {
  // A reset is the power switch: the same folders, a fresh machine.
  Core& c = core();
  if (!c.machine) return;
  power_off();
  power_on();
  c.merged = MergedKeys{};
}

RETRO_API void retro_run(void) {
  Core& c = core();
  c.input_poll();
  c.merged.pad(pad_held(), c.keys);
  if (!c.machine->ended()) {
    c.recording->keys(c.machine->refresh(), c.keys);
    c.machine->step(c.keys);
  }
  c.keys.clear();
  send_picture();
  send_sound();
  if (c.machine->ended()) c.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
}

// Front ends size their state buffers once (rewind, run-ahead): one bound for every state,
// above what the machine's bytes ever need.
constexpr size_t state_bytes = 256 * 1024;

RETRO_API size_t retro_serialize_size(void) { return core().machine ? state_bytes : 0; }

RETRO_API bool retro_serialize(void* data, size_t size) {
  Core& c = core();
  if (!c.machine) return false;
  try {
    c.machine->save(c.state);
  } catch (const BlobRefused& refused) {
    say(RETRO_LOG_WARN, std::string("no state now: ") + refused.what());
    return false;
  }
  // The core's own counter first, then the machine.
  const uint64_t header[2] = {c.samples_sent, c.state.size()};
  if (sizeof(header) + c.state.size() > size) return false;
  std::memcpy(data, header, sizeof(header));
  std::memcpy(static_cast<uint8_t*>(data) + sizeof(header), c.state.data(), c.state.size());
  std::memset(static_cast<uint8_t*>(data) + sizeof(header) + c.state.size(), 0,
              size - sizeof(header) - c.state.size());
  return true;
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
  uint64_t header[2];
  if (size < sizeof(header)) return false;
  std::memcpy(header, data, sizeof(header));
  if (header[1] > size - sizeof(header)) return false;
  const auto* bytes = static_cast<const uint8_t*>(data) + sizeof(header);
  if (!core().machine) return false;
  if (auto refusal = core().machine->load({bytes, size_t(header[1])})) {
    say(RETRO_LOG_WARN, "state not loaded: " + *refusal);
    return false;
  }
  core().samples_sent = header[0];
  core().recording->state_loaded();
  return true;
}

RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }

}  // extern "C"
