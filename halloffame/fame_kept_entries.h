#pragma once
// An entry whose save the lock did not let in (another game holds it for ever) is kept in a
// hidden file of its own beside the table, `.zorbfame.scr.N.entry` (one record of 46 bytes),
// and let into the table by the next game that holds the lock.
#include <string>
#include <vector>

#include "halloffame/halloffame.h"

class Pc;

// Keeps the record (its date, name and score) in a file no other game is writing.
void keep_fame_entry(Pc& pc, const FameRecord& entry);

// Inserts every kept entry into the table; returns their files, for forget_fame_entries once
// the table is saved. Only under the table's lock.
std::vector<std::string> let_in_fame_entries(Pc& pc, FameTable& table);
void forget_fame_entries(Pc& pc, const std::vector<std::string>& files);
