/*
 * Loads the settings file, lays the command line's window choices over it, and saves a changed
 * text in place of the old file. read_window_options runs first, as load_player_settings takes its
 * choices; loading writes nothing itself but hands back messages and, when needed, the text to
 * save. save_settings_file writes a text to a scratch file in the same folder and renames it over
 * the old one, so a failed write leaves the old settings in place.
 */
#include "settings/player_settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/host_files.h"
#include "dos/safe_save.h"

namespace fs = std::filesystem;

namespace {

// A settings file is a few lines: anything far longer is not one.
constexpr std::uintmax_t max_settings_bytes = 64 * 1024;

// The whole text must be the number: "2x" stops short of the end and an empty text is an error, so
// both give nothing.
std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// pwrite may take only part of the text, so the loop goes on from `done`. A write of 0 bytes sets
// no error, hence the ENOSPC for the caller's message.
bool write_all(HostFiles& files, int fd, std::string_view text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = files.pwrite(fd, text.data() + done, text.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

WindowSettings WindowChoices::applied_to(WindowSettings settings) const {
  if (scale) settings.scale = *scale;
  if (fullscreen) settings.fullscreen = *fullscreen;
  if (scaling) settings.scaling = *scaling;
  return settings;
}

// Stops at the first bad option and returns its message. An option with a value steps `i` over it,
// and a repeated option replaces the earlier choice.
std::variant<WindowChoices, std::string> read_window_options(int argc, const char* const* argv) {
  WindowChoices choices;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--fullscreen") {
      choices.fullscreen = true;
    } else if (option == "--window") {
      choices.fullscreen = false;
    } else if (option == "--scale") {
      const auto scale = has_value ? whole_number(argv[i + 1]) : std::nullopt;
      if (!scale || *scale < 1 || *scale > WindowSettings::max_scale)
        return "--scale takes a whole number from 1 to " +
               std::to_string(WindowSettings::max_scale);
      choices.scale = *scale;
      ++i;
    } else if (option == "--scaling") {
      const std::string_view value = has_value ? argv[i + 1] : "";
      if (value != "sharp" && value != "integer") return "--scaling takes sharp or integer";
      choices.scaling = value == "sharp" ? WindowScaling::sharp : WindowScaling::integer;
      ++i;
    } else {
      return "unknown option " + std::string(option) + " (zorbalon --help lists them)";
    }
  }
  return choices;
}

LoadedSettings load_player_settings(const fs::path& file, const WindowChoices& choices) {
  LoadedSettings loaded;
  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  std::string text;
  if (exists) {
    const auto size = fs::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in || size > max_settings_bytes) {
      loaded.messages.push_back(file.string() +
                                ": cannot be read as a settings file; the "
                                "defaults are used");
      // The command line still counts when the file cannot be used: its choices go over the
      // default window settings.
      loaded.settings.window = choices.applied_to({});
      return loaded;  // and the file is left alone
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
  }
  ReadSettings read = read_player_settings(text);
  for (const SettingsProblem& problem : read.problems)
    loaded.messages.push_back(file.string() + ", line " + std::to_string(problem.line) + ": " +
                              problem.message + "; the line is left out");
  loaded.settings = read.settings;
  loaded.settings.window = choices.applied_to(read.settings.window);
  const std::string wanted =
      settings_text_with(exists ? text : default_settings_text(), loaded.settings.window);
  // An existing file is rewritten only when a choice changed a setting. With `scale = 2` in the
  // file, `--scale 2` saves nothing, and a refused line alone causes no save, so the player can
  // still correct it.
  if (!exists || (wanted != text && loaded.settings.window != read.settings.window))
    loaded.text_to_save = wanted;
  return loaded;
}

std::optional<std::string> save_settings_file(const fs::path& file, std::string_view text,
                                              HostFiles& files) {
  const auto refused = [&](const std::string& why) {
    return file.string() + ": the settings are not saved: " + why;
  };
  // The old file must be a plain file the player lets us write: a link or anything else in
  // its place is left alone, and so is a file they made read-only.
  struct stat old {};
  // lstat looks at the name itself and not at a link's target, so the plain-file check below can
  // refuse a link.
  const bool exists = ::lstat(file.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return refused(std::strerror(errno));
  if (exists && !S_ISREG(old.st_mode)) return refused("it is not a plain file");
  // Read-only by the player's choice, even for someone the permissions would let through.
  if (exists && (old.st_mode & S_IWUSR) == 0) return refused("it is read-only");
  // Every name is looked up in the folder opened once, so a folder swapped meanwhile is
  // never written.
  const int folder = files.open_folder(file.parent_path().string());
  if (folder < 0) return refused(std::strerror(errno));
  const std::string name = file.filename().string();
  // The checks and the write sit in a lambda so that each early return still reaches the close of
  // `folder` below.
  const std::optional<std::string> refusal = [&]() -> std::optional<std::string> {
    mode_t mode = 0666;  // a new file: as the player's umask allows
    if (exists) {
      // Opened only to learn whether writing is allowed. The rename needs rights on the folder,
      // not on the file, so it would replace a file the player may not write.
      const int fd = files.open_at(folder, name, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return refused(std::strerror(errno));
      files.close(fd);
      mode = old.st_mode & 0777;
    }
    const std::string scratch = save_scratch_name(name);
    files.unlink_at(folder, scratch);  // left over from an interrupted save
    const int fd =
        files.open_at(folder, scratch, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return refused(std::strerror(errno));
    // The umask may have cut the mode given at creation, so fchmod restores the old file's. The
    // chain stops at the first failure, and errno is copied before close can change it.
    bool written = write_all(files, fd, text) && (!exists || files.fchmod(fd, mode) == 0) &&
                   files.fsync(fd) == 0;
    int error_number = errno;
    // A failed close counts as a failed save, but an earlier error keeps its own message.
    if (files.close(fd) != 0 && written) {
      written = false;
      error_number = errno;
    }
    // The scratch file takes the real name only after its bytes are synced and the file is closed.
    if (written && files.rename_at(folder, scratch, name) != 0) {
      written = false;
      error_number = errno;
    }
    if (!written) {
      files.unlink_at(folder, scratch);
      return refused(std::strerror(error_number));
    }
    files.sync_folder(folder);
    return std::nullopt;
  }();
  files.close(folder);
  return refusal;
}
