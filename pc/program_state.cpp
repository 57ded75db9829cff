// The program the machine waits for, saved with the machine where its child is plain data
// (the checker run in-process), and taken up again in the loading machine's folders.
#include <chrono>

#include "dos/game_folder.h"
#include "host/result_file.h"
#include "pc/pc.h"
#include "pc/program_in_progress.h"
#include "seam/byte_stream.h"

namespace {

constexpr size_t longest_program_name = 255;
constexpr size_t longest_folder_prefix = 64;
// ScratchFolder's random ending.
constexpr size_t scratch_ending = 6;

double host_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The folder made for the run, by the prefix it was made with, or none; its random ending
// is the host's, so a loaded run gets a folder of its own.
std::string folder_prefix(const ProgramInProgress& run) {
  if (!run.folder || run.folder->path().empty()) return {};
  const std::string name = run.folder->path().filename().string();
  return name.size() > scratch_ending ? name.substr(0, name.size() - scratch_ending) : "";
}

}  // namespace

void KeyForwarder::save(ByteWriter& out) const { out.boolean(in_flight_); }
void KeyForwarder::load(ByteReader& in) { in_flight_ = in.boolean(); }

void OutputShower::save(ByteWriter& out) const {
  console_.save(out);
  out.boolean(open_);
  out.u64(refresh_);
  out.u64(left_);
}

void OutputShower::load(ByteReader& in) {
  console_.load(in);
  open_ = in.boolean();
  refresh_ = in.u64();
  left_ = size_t(in.u64());
  if (left_ > bytes_per_refresh) throw BlobRefused("the saved program's output share is too large");
}

void save_program_in_progress(ByteWriter& out, const ProgramInProgress* run) {
  const bool running = run && !run->finished;
  out.boolean(running);
  if (!running) return;
  out.text(run->program_file_name);
  const std::string prefix = folder_prefix(*run);
  out.boolean(!prefix.empty());
  if (!prefix.empty()) out.text(prefix);
  run->child->save(out);
  out.boolean(run->hello);
  out.boolean(run->channel_open);
  out.boolean(run->reading_words);
  out.bytes(std::span(reinterpret_cast<const uint8_t*>(run->words.data()), run->words.size()));
  out.u32(uint32_t(run->words_count));
  out.u32(uint32_t(run->words_next));
  run->output.save(out);
  run->keys.save(out);
}

std::unique_ptr<ProgramInProgress> read_program_in_progress(ByteReader& in, Pc& pc,
                                                            bool& takes_running_folder) {
  takes_running_folder = false;
  if (!in.boolean()) return nullptr;
  const std::string name = in.text(longest_program_name);
  if (!plain_name(name)) throw BlobRefused("the saved program's file name is not a plain name");
  std::unique_ptr<ScratchFolder> folder;
  std::filesystem::path folder_path;
  if (in.boolean()) {
    const std::string prefix = in.text(longest_folder_prefix);
    // Hidden, as every folder made for a run is.
    if (!plain_name(prefix) || prefix[0] != '.')
      throw BlobRefused("the saved program's folder is not a hidden plain name");
    // A front end that loads every frame (run-ahead) loads over a run of the same program,
    // whose folder holds nothing yet: it is taken over rather than made again each time.
    const ProgramInProgress* running = pc.program_in_progress();
    if (running && !running->finished && folder_prefix(*running) == prefix) {
      folder_path = running->folder->path();
      takes_running_folder = true;
    } else {
      folder = std::make_unique<ScratchFolder>(pc.disk().current_directory(), prefix);
      if (folder->path().empty()) throw BlobRefused("no folder can be made for the saved program");
      folder_path = folder->path();
    }
  }
  // The folders of this machine, as start_program_run tells them to a program it starts.
  std::error_code ec;
  const std::filesystem::path& shared = pc.disk().shared_directory();
  const std::vector<std::string> environment = {
      std::string(shared_folder_variable) + "=" +
          (shared.empty() ? shared : std::filesystem::absolute(shared, ec)).string(),
      std::string(result_folder_variable) + "=" + folder_path.string()};
  std::unique_ptr<ChildProgram> child =
      pc.host().resume_program(name, pc.disk().current_directory(), environment, in);

  auto run = std::make_unique<ProgramInProgress>(pc, std::move(child), name, std::move(folder));
  run->hello = in.boolean();
  run->channel_open = in.boolean();
  run->reading_words = in.boolean();
  const std::span<const uint8_t> words = in.bytes(run->words.size());
  std::copy(words.begin(), words.end(), reinterpret_cast<uint8_t*>(run->words.data()));
  run->words_count = in.u32();
  run->words_next = in.u32();
  if (run->words_count > run->words.size() || run->words_next > run->words_count)
    throw BlobRefused("the saved program's handshake words are out of range");
  run->output.load(in);
  run->keys.load(in);
  // The quiet limit is the host's: it counts from the moment the run is taken up.
  run->last_word_host_s = host_seconds();
  run->next_refresh_host_s = run->last_word_host_s + 1.0 / Pc::refresh_hz;
  return run;
}
