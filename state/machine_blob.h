#pragma once
// The whole machine as bytes: the virtual PC with its clock and open files, and the Game.
// A blob names its format and the build that wrote it, then holds tagged sections, and ends
// in a digest of all before it. It holds no pointer, handle or host path: a machine loaded
// from it in another process goes on exactly as the saved one would have.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "pc/pc_saved.h"
#include "seam/byte_stream.h"
#include "state/game_state.h"

class Pc;
struct Game;

constexpr uint32_t machine_blob_format = 2;

// The build a blob must come from: its version and the layout of what it saves.
std::string machine_blob_build();

// Refused (BlobRefused, saying why) while the machine waits for a program it runs.
std::vector<uint8_t> save_machine(const Pc& pc, const Game& game);
// The same into `blob`, whose room is kept from one call to the next (a front end that
// saves every frame allocates nothing once it has room).
void save_machine(const Pc& pc, const Game& game, std::vector<uint8_t>& blob);
// Takes the saved machine up into pc and game; a blob from another build, a cut or damaged
// one, or one whose open files cannot be opened again, is refused (BlobRefused, saying why)
// and pc and game are as they were.
void load_machine(std::span<const uint8_t> blob, Pc& pc, Game& game);

// The same with the program's own part: where its stepped routines stand. save_program
// writes it; read_program reads it (refusing bad bytes with BlobRefused), checked against the
// Pc and the Game as read from the same blob, and hands back what takes it up, which runs
// only once the Pc and the Game are taken up.
struct SavedMachine {
  const Pc::Saved& pc;
  const SavedGame& game;
};
using ProgramSaver = std::function<void(ByteWriter&)>;
using ProgramReader = std::function<std::function<void()>(ByteReader&, const SavedMachine&)>;
void save_machine(const Pc& pc, const Game& game, std::vector<uint8_t>& blob,
                  const ProgramSaver& save_program);
void load_machine(std::span<const uint8_t> blob, Pc& pc, Game& game,
                  const ProgramReader& read_program);
