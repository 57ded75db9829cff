// The hall of fame saves through the Pc's host services, not past them to the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "halloffame/fame_backup.h"
#include "halloffame/fame_records.h"
#include "pc/pc.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/test_machine.h"

TEST(FameSaveHost, TheTableAndItsBackupGoThroughTheGivenFiles) {
  TestMachine machine;
  FakeHostServices host;
  Pc pc(machine.backend, ModuleName::zorbalon, machine.dir, host);
  FameTable table = default_fame_table();
  insert_fame_score(table, 54321, "21/12/26");
  const auto image = fame_file_image(table);
  const std::string bytes(image.begin(), image.end());

  save_fame_file(pc, table);

  const auto left =
      host.recorded_files.after_power_cut(host.recorded_files.operations(), fame_file_name);
  EXPECT_EQ(left, (std::vector<std::optional<std::string>>{bytes}));
  EXPECT_FALSE(std::filesystem::exists(machine.dir / fame_file_name));  // nothing reached the disk

  // The backup reads that table and saves its copy through the given files too.
  keep_fame_backup(pc);
  EXPECT_EQ(host.recorded_files.after_power_cut(host.recorded_files.operations(), fame_backup_name),
            (std::vector<std::optional<std::string>>{bytes}));
  EXPECT_FALSE(std::filesystem::exists(machine.dir / fame_backup_name));
}
