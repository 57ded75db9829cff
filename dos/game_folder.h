#pragma once
// Which folder a program plays in. Started inside a folder that holds the game, it plays
// there; started elsewhere, it plays in the folder its program file is in. An installed
// game (a folder marked as shared) or one that may not be written is laid under the
// player's own folder, which takes every write and wins over the shared files.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/scratch_folder.h"

struct GameFolder {
  std::filesystem::path own;     // the current directory: reads and every write
  std::filesystem::path shared;  // read below it where own lacks a file (empty: none)
  // Where the player's folder cannot be used: what is wrong with it, for the player, and the
  // folder of this run alone that stands in for it (own), gone when the run ends.
  std::vector<std::string> notice;
  std::shared_ptr<const ScratchFolder> stand_in;
};

// The file that marks an installed, shared game folder (hidden from the programs).
inline constexpr std::string_view shared_folder_marker = ".shared-game-folder";
// Set by the game for the programs it runs: the folder laid under their current directory
// (empty: none). Told so, a program plays in the same folders as the game that ran it.
inline constexpr const char* shared_folder_variable = "ZORB_SHARED_FOLDER";

// The player's own folder: $XDG_DATA_HOME/zorbalon, by default ~/.local/share/zorbalon,
// always absolute (a relative HOME is taken from the current directory); empty when there
// is no home folder at all.
std::filesystem::path per_user_game_folder();
// The folder of the running program's file, links resolved.
std::filesystem::path program_file_folder();

// Never the player's folder itself: it holds data, not a game to run.
GameFolder choose_game_folder(const std::filesystem::path& working_folder,
                              const std::filesystem::path& program_folder,
                              const std::filesystem::path& user_folder);
// A choice laid over the player's folder (own) made ready: the folder is made when missing;
// one that cannot be (a file, a link to nothing, no home folder) is replaced by a stand-in,
// so that the game still plays on the shared files, and `notice` says so.
GameFolder settle_players_folder(GameFolder chosen);
// The choice for this process.
GameFolder choose_game_folder();
// The folders a game handed to the program it runs (shared_folder_variable, with the
// current directory as own), if it did.
std::optional<GameFolder> handed_game_folder();
