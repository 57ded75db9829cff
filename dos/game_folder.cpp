/*
 * Decides which folder takes a program's writes and which, if any, is only read beneath it.
 * choose_game_folder() gathers the working, program and per-user folders, picks between them, and
 * passes a pick with a shared folder on to settle_players_folder, which makes the player's folder
 * or puts a scratch folder in its place. A program started by the game takes its folders from the
 * environment through handed_game_folder instead.
 */
#include "dos/game_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dos/dos_disk.h"

namespace fs = std::filesystem;

namespace {

// The game and its palette are there: a game folder, not just a player's saved files.
bool holds_the_game(const fs::path& folder) {
  // Asking through a DosDisk finds both files in any case and leaves out directories of those
  // names.
  DosDisk disk(folder);
  return disk.ordinary_file_exists("ZORBALON.EXE") && disk.ordinary_file_exists("DEFAULT.PAL");
}

bool writable_folder(const fs::path& folder) { return ::access(folder.c_str(), W_OK) == 0; }

bool same_folder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // A folder that does not exist makes equivalent() fail, which counts here as not the same.
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

// Why the player's folder cannot take the player's files ("" when it can), making it first.
std::string players_folder_problem(const fs::path& folder) {
  if (folder.empty()) return "there is no home folder (HOME is not set)";
  const std::string name = folder.string();
  std::error_code ec;
  const bool exists = fs::exists(fs::status(folder, ec));
  // status() follows a link and symlink_status() does not, so a link whose target is gone is
  // missing to the first and a link to the second.
  if (!exists && fs::is_symlink(fs::symlink_status(folder, ec)))
    return name + " is a link to nothing";
  if (exists && !fs::is_directory(folder, ec)) return name + " is a file, not a folder";
  fs::create_directories(folder, ec);
  if (ec) return name + " cannot be made (" + ec.message() + ")";
  if (!writable_folder(folder)) return name + " may not be written";
  return "";
}

}  // namespace

fs::path per_user_game_folder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over and the home folder is used, so the result does not
  // hang on the current directory.
  if (data_home && data_home[0] == '/') return fs::path(data_home) / "zorbalon";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, and the user database is asked next.
  std::string home_folder = home && home[0] ? home : "";
  if (home_folder.empty()) {
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
      home_folder = user->pw_dir;
  }
  if (home_folder.empty()) return {};
  // Resolved once, here: the programs the game runs elsewhere are handed the result.
  std::error_code ec;
  const fs::path folder = fs::path(home_folder) / ".local" / "share" / "zorbalon";
  const fs::path absolute = fs::absolute(folder, ec);
  return ec ? folder : absolute.lexically_normal();
}

fs::path program_file_folder() {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : program.parent_path();
}

GameFolder choose_game_folder(const fs::path& working_folder, const fs::path& program_folder,
                              const fs::path& user_folder) {
  const bool here = holds_the_game(working_folder) && !same_folder(working_folder, user_folder);
  const fs::path folder = here ? working_folder : program_folder;
  std::error_code ec;
  // The marker wins over write permission: a marked folder is laid under the player's even where
  // this user could write to it. An unmarked, writable one is played in directly, with shared left
  // empty.
  const bool shared = fs::exists(folder / std::string(shared_folder_marker), ec);
  if (!shared && writable_folder(folder)) return {folder, {}, {}, {}};
  return {user_folder, folder, {}, {}};
}

GameFolder settle_players_folder(GameFolder chosen) {
  const std::string problem = players_folder_problem(chosen.own);
  if (problem.empty()) return chosen;
  chosen.notice = {"The player's folder cannot be used: " + problem + ".",
                   "Playing read-only: the hall of fame will not be kept."};
  std::error_code ec;
  auto stand_in = std::make_shared<const ScratchFolder>(fs::temp_directory_path(ec), "zorbalon-");
  // With no scratch folder either, own stays the unusable folder, but the notice is already set.
  if (stand_in->path().empty()) return chosen;  // the first write reports the folder's error
  chosen.own = stand_in->path();
  // The result shares ownership of the scratch folder, so it must be kept for as long as own is in
  // use.
  chosen.stand_in = std::move(stand_in);
  return chosen;
}

GameFolder choose_game_folder() {
  GameFolder chosen =
      choose_game_folder(fs::current_path(), program_file_folder(), per_user_game_folder());
  if (chosen.shared.empty()) return chosen;
  return settle_players_folder(std::move(chosen));
}

std::optional<GameFolder> handed_game_folder() {
  const char* shared = std::getenv(shared_folder_variable);
  // Set but empty still counts as handed over: the program then plays in its current directory
  // with no shared folder.
  if (!shared) return std::nullopt;
  std::error_code ec;
  const fs::path own = fs::current_path(ec);
  if (ec) return std::nullopt;
  return GameFolder{own, shared, {}, {}};
}
