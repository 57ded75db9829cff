// A power cut at any moment of a save leaves the old table or the new one, whole: the save
// runs over a file system in memory that knows what each cut can leave (recording_host_files.h),
// and every cut after every operation is replayed.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "halloffame/fame_records.h"
#include "dos/safe_save.h"
#include "tests/support/recording_host_files.h"
#include "tests/support/test_machine.h"

namespace {

std::string table_bytes(int32_t lead) {
  FameTable table = default_fame_table();
  insert_fame_score(table, lead, "21/12/26");
  auto image = fame_file_image(table);
  return std::string(image.begin(), image.end());
}

// Fsyncs that do nothing: a save that forgot them, or a disk that lies.
class WithoutSyncs : public HostFiles {
 public:
  WithoutSyncs(HostFiles& files, bool files_synced, bool folder_synced)
      : files_(files), files_synced_(files_synced), folder_synced_(folder_synced) {}
  int open_folder(const std::string& p) override { return files_.open_folder(p); }
  int open_at(int folder, const std::string& n, int flags, mode_t mode) override {
    return files_.open_at(folder, n, flags, mode);
  }
  int close(int fd) override { return files_.close(fd); }
  ssize_t pread(int fd, void* b, size_t n, off_t o) override { return files_.pread(fd, b, n, o); }
  ssize_t pwrite(int fd, const void* b, size_t n, off_t o) override {
    return files_.pwrite(fd, b, n, o);
  }
  int file_mode(int fd, mode_t& mode) override { return files_.file_mode(fd, mode); }
  int fchmod(int fd, mode_t mode) override { return files_.fchmod(fd, mode); }
  int fsync(int fd) override { return files_synced_ ? files_.fsync(fd) : 0; }
  int rename_at(int folder, const std::string& a, const std::string& b) override {
    return files_.rename_at(folder, a, b);
  }
  int unlink_at(int folder, const std::string& n) override { return files_.unlink_at(folder, n); }
  int sync_folder(int folder) override { return folder_synced_ ? files_.sync_folder(folder) : 0; }

 private:
  HostFiles& files_;
  bool files_synced_, folder_synced_;
};

// The first cut that leaves neither `old_bytes` (nullopt: no file) nor `new_bytes` at
// `path`, or one after the save returned that leaves anything but `new_bytes`; "" if none.
std::string first_bad_cut(const RecordingHostFiles& files, const std::string& path,
                          const std::optional<std::string>& old_bytes, const std::string& new_bytes,
                          int& cuts) {
  for (size_t done = 0; done <= files.operations(); ++done) {
    for (const std::optional<std::string>& left : files.after_power_cut(done, path)) {
      ++cuts;
      const bool finished = done == files.operations();
      if (left == new_bytes || (!finished && left == old_bytes)) continue;
      if (finished && left == old_bytes)
        return "a cut after the save returned leaves the old table";
      std::string where = "a cut after " + std::to_string(done) + " operations";
      if (done > 0) where += " (the last: " + files.operation_text(done - 1) + ")";
      return where + (left ? " leaves " + std::to_string(left->size()) + " bytes of neither table"
                           : " leaves no file");
    }
  }
  return "";
}

// A save the way a naive program writes it: over the old bytes, then an fsync.
void save_in_place(HostFiles& files, const std::string& path, const std::string& bytes) {
  const int fd = files.open_at(files.open_folder("."), path, O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(files.pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  files.fsync(fd);
  files.close(fd);
}

}  // namespace

TEST(PowerCut, EveryCutDuringTheSaveLeavesTheOldOrTheNewTableWhole) {
  const std::string fresh = table_bytes(54321);
  struct Case {
    const char* what;
    std::optional<std::string> old_file;
    std::string expected;  // the new file: the head, and any old bytes past it
  };
  const std::string old_table = table_bytes(100);
  const std::string longer = old_table + std::string(700, 'x');  // reserved bytes past the table
  const Case cases[] = {
      {"a table", old_table, fresh},
      {"a table with bytes after it", longer, fresh + longer.substr(fresh.size())},
      {"no table yet", std::nullopt, fresh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine m;
    const std::string path = "zorbfame.scr";
    RecordingHostFiles files;
    if (c.old_file) files.add_file(path, *c.old_file);
    save_file_head(m.pc.disk(), "zorbfame.scr",
                   std::span(reinterpret_cast<const uint8_t*>(fresh.data()), fresh.size()), files);
    int cuts = 0;
    EXPECT_EQ(first_bad_cut(files, path, c.old_file, c.expected, cuts), "");
    EXPECT_GE(files.operations(), 5u);  // create, write, fsync, rename, fsync the folder
    EXPECT_GT(cuts, int(files.operations()));
  }
}

TEST(PowerCut, SavesThatCutCornersAreCaught) {
  const std::string old_table = table_bytes(100), fresh = table_bytes(54321);
  const std::span<const uint8_t> head(reinterpret_cast<const uint8_t*>(fresh.data()), fresh.size());
  struct Case {
    const char* what;
    std::function<void(TestMachine&, RecordingHostFiles&, const std::string&)> save;
    const char* fault;
  };
  const Case cases[] = {
      {"in place",
       [&](TestMachine&, RecordingHostFiles& files, const std::string& path) {
         save_in_place(files, path, fresh);
       },
       "of neither table"},
      {"without any fsync",
       [&](TestMachine& m, RecordingHostFiles& files, const std::string&) {
         WithoutSyncs lying(files, false, false);
         save_file_head(m.pc.disk(), "zorbfame.scr", head, lying);
       },
       "after the save returned"},
      {"without the file's fsync",
       [&](TestMachine& m, RecordingHostFiles& files, const std::string&) {
         WithoutSyncs lying(files, false, true);
         save_file_head(m.pc.disk(), "zorbfame.scr", head, lying);
       },
       "(the last: rename"},
      {"without the folder's fsync",
       [&](TestMachine& m, RecordingHostFiles& files, const std::string&) {
         WithoutSyncs lying(files, true, false);
         save_file_head(m.pc.disk(), "zorbfame.scr", head, lying);
       },
       "after the save returned leaves the old table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine m;
    const std::string path = "zorbfame.scr";
    RecordingHostFiles files;
    files.add_file(path, old_table);
    c.save(m, files, path);
    int cuts = 0;
    const std::string bad = first_bad_cut(files, path, old_table, fresh, cuts);
    EXPECT_NE(bad.find(c.fault), std::string::npos) << bad;
  }
}
