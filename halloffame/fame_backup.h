#pragma once
// A hall of fame about to give way to the built-in table (a damaged file, a file of text) is
// kept beside it first, so that what it held is not lost; only the last one is kept.
class Pc;

inline constexpr const char* fame_backup_name = "zorbfame.bak";

// Copies every byte of zorbfame.scr (up to a megabyte), when it has any, to zorbfame.bak in
// place of an older copy, no more readable than the table, and returns once the copy is on
// the disk. A copy that cannot be made ends the program
// with its error report, before the table is touched.
void keep_fame_backup(Pc& pc);
