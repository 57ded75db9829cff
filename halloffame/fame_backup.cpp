#include "halloffame/fame_backup.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "halloffame/fame_records.h"
#include "platform/errors.h"
#include "platform/pc.h"
#include "platform/safe_save.h"

void keep_fame_backup(Pc& pc) {
  DosDisk& disk = pc.disk();
  const auto table_path = disk.find(fame_file_name);
  if (!table_path) return;
  std::ifstream table_file(*table_path, std::ios::binary);
  if (!table_file) raise_error("Path/File access error");
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(table_file), {}};
  if (table_file.bad()) raise_error("Device I/O error");
  if (bytes.empty()) return;
  // A save keeps what lies beyond its own bytes, so an older copy goes first; until the new
  // copy is on the disk, the table itself still holds the bytes.
  if (disk.find(fame_backup_name)) disk.delete_file(fame_backup_name);
  save_file_head(disk, fame_backup_name, bytes, pc.host().files());
}
