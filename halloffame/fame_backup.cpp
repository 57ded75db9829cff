#include "halloffame/fame_backup.h"

#include <filesystem>

#include "dos/safe_save.h"
#include "halloffame/fame_records.h"
#include "host/plain_file.h"
#include "pc/pc.h"
#include "seam/errors.h"

namespace {

// More than any table; a larger file keeps only its start.
constexpr size_t backup_max_bytes = 1 << 20;

}  // namespace

void keep_fame_backup(Pc& pc) {
  DosDisk& disk = pc.disk();
  HostFiles& files = pc.host().files();
  const auto table = read_file_for_copy(disk, fame_file_name, files, backup_max_bytes);
  if (!table || table->bytes.empty()) return;
  // A link there is no older copy of ours: said plainly. (Were one to take its place after
  // this look, the save below still writes only a new file of the folder.)
  std::error_code ec;
  if (std::filesystem::is_symlink(disk.path_for_create(fame_backup_name), ec))
    raise_error(link_refused(fame_backup_name));
  // A save keeps what lies beyond its own bytes, so an older copy goes first; until the new
  // copy is on the disk, the table itself still holds the bytes.
  if (disk.find(fame_backup_name)) disk.delete_file(fame_backup_name);
  // No one may read the copy who may not read the table.
  save_file_head(disk, fame_backup_name, table->bytes, files, nullptr, table->mode);
}
