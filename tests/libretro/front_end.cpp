// A small libretro front end for tests: loads a core with dlopen, plays a key script through
// the core's keyboard callback, and writes what the core gave — pictures at chosen refreshes
// (PPM), the sound (a mono WAV) — so a test compares them with zorbsim's. With --state-at it
// also saves the core's state at a refresh into a second instance of the core (a copy of the
// file, so nothing is shared), runs both on with the same keys and says whether every later
// picture and sample is the same.
//
// usage: retro_front_end CORE CONTENT SAVE_DIR --script FILE --frames N
//            [--shot R:FILE.ppm]... [--wav FILE] [--state-at R]
#include <dlfcn.h>
#include <libretro.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/libretro/retro_input.h"
#include "keyscript/script.h"
#include "zorbsim/wav_recorder.h"

namespace fs = std::filesystem;

namespace {

// What one loaded core gave in its last retro_run.
struct Output {
  std::vector<uint32_t> frame;
  unsigned width = 0, height = 0;
  std::vector<int16_t> samples;  // mono: the left channel
  std::string save_dir;
  retro_keyboard_event_t keyboard = nullptr;
};

// The callbacks libretro calls carry no context: they find the core being run here.
Output* running = nullptr;

bool environment(unsigned cmd, void* data) {
  switch (cmd) {
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      return *static_cast<retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
      *static_cast<const char**>(data) = running->save_dir.c_str();
      return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      running->keyboard = static_cast<retro_keyboard_callback*>(data)->callback;
      return true;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_GEOMETRY:
    case RETRO_ENVIRONMENT_SHUTDOWN:
      return true;
    default:
      return false;
  }
}

void video(const void* data, unsigned width, unsigned height, size_t pitch) {
  if (!data) return;  // a duplicate frame
  running->width = width;
  running->height = height;
  running->frame.resize(size_t(width) * height);
  for (unsigned y = 0; y < height; ++y)
    std::memcpy(&running->frame[size_t(y) * width], static_cast<const uint8_t*>(data) + y * pitch,
                width * sizeof(uint32_t));
}

size_t audio(const int16_t* data, size_t frames) {
  for (size_t i = 0; i < frames; ++i) running->samples.push_back(data[2 * i]);
  return frames;
}

void input_poll() {}
int16_t input_state(unsigned, unsigned, unsigned, unsigned) { return 0; }

template <class F>
F symbol(void* library, const char* name) {
  void* found = dlsym(library, name);
  if (!found) throw std::runtime_error(std::string("the core lacks ") + name);
  return reinterpret_cast<F>(found);
}

struct Core {
  void* library = nullptr;
  Output out;
  decltype(&retro_run) run = nullptr;
  decltype(&retro_serialize_size) serialize_size = nullptr;
  decltype(&retro_serialize) serialize = nullptr;
  decltype(&retro_unserialize) unserialize = nullptr;
  decltype(&retro_deinit) deinit = nullptr;
  decltype(&retro_unload_game) unload = nullptr;

  Core(const fs::path& file, const std::string& content, const std::string& save_dir) {
    library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(dlerror());
    out.save_dir = save_dir;
    running = &out;
    symbol<decltype(&retro_set_environment)>(library, "retro_set_environment")(environment);
    symbol<decltype(&retro_set_video_refresh)>(library, "retro_set_video_refresh")(video);
    symbol<decltype(&retro_set_audio_sample_batch)>(library, "retro_set_audio_sample_batch")(audio);
    symbol<decltype(&retro_set_input_poll)>(library, "retro_set_input_poll")(input_poll);
    symbol<decltype(&retro_set_input_state)>(library, "retro_set_input_state")(input_state);
    symbol<decltype(&retro_init)>(library, "retro_init")();
    run = symbol<decltype(run)>(library, "retro_run");
    serialize_size = symbol<decltype(serialize_size)>(library, "retro_serialize_size");
    serialize = symbol<decltype(serialize)>(library, "retro_serialize");
    unserialize = symbol<decltype(unserialize)>(library, "retro_unserialize");
    deinit = symbol<decltype(deinit)>(library, "retro_deinit");
    unload = symbol<decltype(unload)>(library, "retro_unload_game");
    retro_game_info game{content.empty() ? nullptr : content.c_str(), nullptr, 0, nullptr};
    if (!symbol<decltype(&retro_load_game)>(library,
                                            "retro_load_game")(content.empty() ? nullptr : &game))
      throw std::runtime_error("the core refused the content");
  }
  ~Core() {
    running = &out;
    unload();
    deinit();
    dlclose(library);
  }

  // One frame with these keys pressed or let go first.
  void frame(const std::vector<KeyEvent>& keys) {
    running = &out;
    for (const KeyEvent& key : keys) press(key);
    run();
  }

  void press(const KeyEvent& key) {
    if (!out.keyboard) throw std::runtime_error("the core took no keyboard callback");
    // The front end's code for the PC key, found through the core's own table.
    for (unsigned code = RETROK_FIRST; code < RETROK_LAST; ++code) {
      const auto event = retro_key_event(code, key.down, 0);
      if (event && event->scan_code == key.scan_code && event->extended == key.extended) {
        out.keyboard(key.down, code, uint32_t(uint8_t(key.layout_character)), 0);
        return;
      }
    }
    throw std::runtime_error("no front end key for scan code " + std::to_string(key.scan_code));
  }

  std::vector<uint8_t> state() {
    running = &out;
    std::vector<uint8_t> bytes(serialize_size());
    if (!serialize(bytes.data(), bytes.size())) throw std::runtime_error("retro_serialize failed");
    return bytes;
  }
};

void write_ppm(const Output& out, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << "P6\n" << out.width << " " << out.height << "\n255\n";
  for (uint32_t pixel : out.frame) {
    const char rgb[3] = {char(pixel >> 16), char(pixel >> 8), char(pixel)};
    file.write(rgb, 3);
  }
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

int play(int argc, char** argv) {
  if (argc < 4)
    throw std::runtime_error("usage: CORE CONTENT SAVE_DIR --script FILE --frames N ...");
  const fs::path core_file = argv[1];
  const std::string content = std::string(argv[2]) == "-" ? "" : argv[2];
  const std::string save_dir = argv[3];
  std::map<uint64_t, std::vector<KeyEvent>> keys;
  std::map<uint64_t, std::string> shots;
  std::string wav;
  uint64_t frames = 0, state_at = 0;
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--script") {
      for (const ScriptEvent& event : parse_script(read_text(value)))
        keys[event.refresh].push_back(event.key);
    } else if (option == "--frames") {
      frames = std::stoull(value);
    } else if (option == "--shot") {
      const size_t colon = value.find(':');
      shots[std::stoull(value.substr(0, colon))] = value.substr(colon + 1);
    } else if (option == "--wav") {
      wav = value;
    } else if (option == "--state-at") {
      state_at = std::stoull(value);
    } else {
      throw std::runtime_error("unknown option " + option);
    }
  }

  Core core(core_file, content, save_dir);
  std::unique_ptr<Core> copy;
  fs::path copy_file;
  const std::vector<KeyEvent> none;
  bool same = true;
  // Frame k runs the machine from refresh k - 1 to refresh k: the script's keys of refresh
  // k - 1 go in first, as zorbsim delivers them at that refresh.
  for (uint64_t k = 1; k <= frames; ++k) {
    const auto found = keys.find(k - 1);
    const std::vector<KeyEvent>& now = found == keys.end() ? none : found->second;
    core.frame(now);
    if (copy) {
      copy->frame(now);
      if (copy->out.frame != core.out.frame) {
        if (same)
          std::fprintf(stderr, "the loaded state's picture differs at refresh %llu\n",
                       static_cast<unsigned long long>(k));
        same = false;
      }
    }
    if (auto shot = shots.find(k); shot != shots.end()) write_ppm(core.out, shot->second);
    if (state_at != 0 && k == state_at) {
      const std::vector<uint8_t> bytes = core.state();
      // The second core plays on a copy of the first one's files as they are now.
      const fs::path second = fs::path(save_dir) / "second";
      fs::remove_all(second);
      fs::create_directories(second);
      for (const auto& entry : fs::directory_iterator(save_dir))
        if (entry.path() != second)
          fs::copy(entry.path(), second / entry.path().filename(), fs::copy_options::recursive);
      copy_file = second / "second_core.so";
      fs::copy_file(core_file, copy_file, fs::copy_options::overwrite_existing);
      // With the checker's sums, which a core finds beside its own file.
      if (const fs::path sums = fs::path(core_file).replace_extension(".sums"); fs::exists(sums))
        fs::copy_file(sums, fs::path(copy_file).replace_extension(".sums"),
                      fs::copy_options::overwrite_existing);
      copy = std::make_unique<Core>(copy_file, content, second.string());
      copy->out.samples = core.out.samples;
      running = &copy->out;
      if (!copy->unserialize(bytes.data(), bytes.size()))
        throw std::runtime_error("the second core refused the state");
      if (copy->state() != bytes) {
        std::fprintf(stderr, "save, load, save gave other bytes\n");
        same = false;
      }
    }
  }
  if (copy && copy->out.samples != core.out.samples) {
    std::fprintf(stderr, "the loaded state's sound differs\n");
    same = false;
  }
  if (!wav.empty()) write_mono_wav(core.out.samples, 48000, wav);
  if (copy)
    std::printf("state at refresh %llu: %s\n", static_cast<unsigned long long>(state_at),
                same ? "the same run" : "a different run");
  return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return play(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "retro_front_end: %s\n", error.what());
    return 2;
  } catch (const ScriptError& error) {
    std::fprintf(stderr, "retro_front_end: script line %d: %s\n", error.line,
                 error.message.c_str());
    return 2;
  }
}
