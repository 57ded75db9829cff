// The proofs beside the hall of fame: one per row of the table as it stands, equal rows told
// apart, and nothing removed that is not a plain proof file of the folder.
#include "recording/fame_proofs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

struct Row {
  std::string date;
  std::string name;
  std::string score;  // the score field's text
};

// A table file as the game writes it: rank, date, name, four reserved bytes, score.
std::string table_of(const std::vector<Row>& rows) {
  std::string bytes;
  for (size_t i = 0; i < rows.size(); ++i) {
    char record[64];
    std::snprintf(record, sizeof record, "%-3zu%-8.8s%-25.25s%-4s%-6.6s", i + 1,
                  rows[i].date.c_str(), rows[i].name.c_str(), "", rows[i].score.c_str());
    bytes.append(record, fame_proof_row_bytes);
  }
  return bytes;
}

// Fifteen rows of other days, scores 9000 down, with `top` above them (the rest pushed out).
std::vector<Row> table_with(std::vector<Row> top) {
  for (int n = 1; top.size() < fame_proof_rows; ++n)
    top.push_back({"12/11/95", "Old " + std::to_string(n), std::to_string(9000 - n)});
  return top;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(FameProofNames, DateScoreAndNameWithNoSlashOrDotOfTheirs) {
  struct Case {
    std::string date;
    int32_t score;
    std::string name;
    std::string stem;
  };
  const std::vector<Case> cases = {
      {"01/03/27", 4350, "Ann", "zorbfame-01-03-27-004350-Ann"},
      {"01/03/27", 120, "../a b/.c   ", "zorbfame-01-03-27-000120-__-a_b-_c"},
      // Negative scores are not the zero score's file, nor each other's.
      {"01/03/27", -120, "Ann", "zorbfame-01-03-27--00120-Ann"},
      {"01/03/27", 0, "Ann", "zorbfame-01-03-27-000000-Ann"},
      {"01/03/27", 1234567, "Ann", "zorbfame-01-03-27-999999-Ann"},
      {"01/03/27", 55, "", "zorbfame-01-03-27-000055-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fame_proof_stem(c.date, c.score, c.name), c.stem) << c.name;
    EXPECT_TRUE(is_fame_proof_file_name(fame_proof_file_name(c.stem, 1))) << c.stem;
    EXPECT_TRUE(is_fame_proof_file_name(fame_proof_file_name(c.stem, 15))) << c.stem;
  }
}

TEST(FameProofNames, EqualRowsAreToldApartByTheirOrderAndARowsFieldsAreItsStem) {
  const std::string table = table_of({{"01/03/27", "Ann", "4350"},
                                      {"01/03/27", "Bob", "4350"},
                                      {"01/03/27", "Ann", "4350"},
                                      {"01/03/27", "Ann!", "4350"},  // its file name is Ann_'s
                                      {"01/03/27", "Ann?", "4350"},
                                      {"01/03/27", "Ann", "-12"},
                                      {"12/11/95", "Arlo Pike", "2000"}});
  const std::vector<std::string> names = fame_proof_names(table);
  ASSERT_EQ(names.size(), fame_proof_rows);
  EXPECT_EQ(names[0], "zorbfame-01-03-27-004350-Ann.zrec");
  EXPECT_EQ(names[1], "zorbfame-01-03-27-004350-Bob.zrec");
  EXPECT_EQ(names[2], "zorbfame-01-03-27-004350-Ann.2.zrec");
  EXPECT_EQ(names[3], "zorbfame-01-03-27-004350-Ann_.zrec");
  EXPECT_EQ(names[4], "zorbfame-01-03-27-004350-Ann_.2.zrec");
  EXPECT_EQ(names[5], "zorbfame-01-03-27--00012-Ann.zrec");
  EXPECT_EQ(names[6], "zorbfame-12-11-95-002000-Arlo_Pike.zrec");
  // Rows a short file does not hold have no file.
  EXPECT_TRUE(std::all_of(names.begin() + 7, names.end(), [](auto& n) { return n.empty(); }));
  // The stem of a game's entry is its row's.
  EXPECT_EQ(fame_proof_file_name(fame_proof_stem("01/03/27", -12, "Ann  "), 1), names[5]);
}

TEST(FameProofNames, OnlyTheProofsOwnNamingCounts) {
  for (const char* name :
       {"zorbfame-01-03-27-004350-Ann.zrec", "zorbfame-01-03-27-004350-.zrec",
        "zorbfame-01-03-27--00012-A-b_c.zrec", "zorbfame-01-03-27-004350-Ann.15.zrec"})
    EXPECT_TRUE(is_fame_proof_file_name(name)) << name;
  for (const char* name :
       {"zorbfame-01-03-27-004350-Ann.zrec.txt", "zorbfame-01-03-27-004350-Ann.zrec.new",
        ".zorbfame-01-03-27-004350-Ann.zrec.new", "Zorbfame-01-03-27-004350-Ann.zrec",
        "zorbfame-01-03-27-4350-Ann.zrec", "zorbfame-1-03-27-004350-Ann.zrec",
        "zorbfame-01_03_27-004350-Ann.zrec", "zorbfame-01-03-27-004350-Ann.1.zrec",
        "zorbfame-01-03-27-004350-Ann.02.zrec", "zorbfame-01-03-27-004350-Ann.16.zrec",
        "zorbfame-01-03-27-004350-A n.zrec", "zorbfame-01-03-27-004350-Ann.x.zrec",
        "zorbfame-notes.zrec", "zorbfame.scr", "zorbfame-01-03-27-004350-Ann",
        "zorbfame-01-03-27-004350-12345678901234567890123456.zrec"})
    EXPECT_FALSE(is_fame_proof_file_name(name)) << name;
}

// A folder beside a table of the given rows, holding proofs, and the files around them that are
// none of ours.
struct FameProofsTest : ::testing::Test {
  ScratchFolder scratch{fs::temp_directory_path(), "fame-proofs-test-"};
  fs::path folder = scratch.path() / "game";
  fs::path elsewhere = scratch.path() / "elsewhere";
  FameProofsTest() {
    fs::create_directory(folder);
    fs::create_directory(elsewhere);
  }
  void put(const std::string& name, const std::string& text = "proof") {
    std::ofstream(folder / name) << text;
  }
};

TEST_F(FameProofsTest, EachRowKeepsItsProofAndNoOtherStays) {
  struct Case {
    const char* what;
    std::vector<Row> before;  // the table whose proofs lie in the folder
    std::vector<Row> after;   // the table as written
    std::optional<Row> entry;
    std::vector<std::string> removed;
    std::optional<std::string> written;
  };
  const Row ann{"01/03/27", "Ann", "4350"}, bob{"01/03/27", "Bob", "4350"};
  const Row low{"01/03/27", "Low", "1"}, neg{"01/03/27", "Neg", "-5"}, zero{"01/03/27", "Neg", "0"};
  const std::vector<Row> full = table_with({ann, low});
  std::vector<Row> pushed = table_with({bob, ann});  // Bob above: Low falls off the bottom
  std::vector<Row> low_last = table_with({});
  low_last.back() = low;
  std::vector<Row> low_pushed = table_with({ann});
  std::vector<Row> equal_last = table_with({ann});
  equal_last.back() = ann;  // a second equal row at the bottom, then pushed out
  std::vector<Row> zero_above = table_with({ann});
  zero_above[13] = zero;
  zero_above[14] = neg;
  std::vector<Row> neg_only = table_with({ann});
  neg_only[14] = neg;
  const std::vector<Case> cases = {
      {"a row pushed out by a better score",
       low_last,
       table_with({ann}),
       ann,
       {"zorbfame-01-03-27-000001-Low.zrec"},
       "zorbfame-01-03-27-004350-Ann.zrec"},
      {"the new entry the second of two equal rows",
       table_with({ann}),
       table_with({ann, ann}),
       ann,
       {"zorbfame-12-11-95-008986-Old_14.zrec"},
       "zorbfame-01-03-27-004350-Ann.2.zrec"},
      {"the second of two equal rows pushed out",
       equal_last,
       low_pushed,
       std::nullopt,
       {"zorbfame-01-03-27-004350-Ann.2.zrec"},
       std::nullopt},
      {"an equal score of another name, above none of its file",
       full,
       pushed,
       std::nullopt,
       {"zorbfame-01-03-27-000001-Low.zrec"},
       std::nullopt},
      {"a zero score over a negative row of the same name",
       neg_only,
       zero_above,
       zero,
       {"zorbfame-12-11-95-008987-Old_13.zrec"},
       "zorbfame-01-03-27-000000-Neg.zrec"},
      {"the table replaced by another",
       full,
       table_with({}),
       std::nullopt,
       {"zorbfame-01-03-27-000001-Low.zrec", "zorbfame-01-03-27-004350-Ann.zrec"},
       std::nullopt},
      {"an entry whose row is not in the table (kept for later)",
       full,
       full,
       bob,
       {},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directory(folder);
    const std::string before = table_of(c.before);
    for (const std::string& name : fame_proof_names(before))
      if (!name.empty()) put(name, "old " + name);
    // Around them: a similar name of someone else's, a hidden scratch file, a folder and a link
    // in the naming, and a link to a proof-named file elsewhere.
    put("zorbfame-01-03-27-009999-Gone.zrec.txt", "theirs");
    put(".zorbfame-01-03-27-009999-Gone.zrec.new", "half-written");
    put("Zorbfame-01-03-27-009999-Gone.zrec", "theirs");
    fs::create_directory(folder / "zorbfame-01-03-27-009998-Dir.zrec");
    std::ofstream(elsewhere / "zorbfame-01-03-27-009997-Out.zrec") << "outside";
    fs::create_symlink(elsewhere / "zorbfame-01-03-27-009997-Out.zrec",
                       folder / "zorbfame-01-03-27-009997-Out.zrec");
    fs::create_directory_symlink(elsewhere, folder / "zorbfame-01-03-27-009996-Far.zrec");
    const std::string after = table_of(c.after);
    put("zorbfame.scr", after);  // the table as written
    std::vector<std::string> others = names_in(folder);
    others.push_back(".zorbfame.scr.lock");  // the games' lock, taken for the removals
    std::optional<FameProofEntry> entry;
    const std::string recording = "the game's recording";
    const std::vector<uint8_t> recording_bytes = bytes_of(recording);
    if (c.entry)
      entry = FameProofEntry{c.entry->date, std::stoi(c.entry->score), c.entry->name + "   ",
                             recording_bytes};
    const FameProofsKept kept = keep_fame_proofs(folder, after, entry);
    EXPECT_EQ(kept.refusal, std::nullopt);
    EXPECT_EQ(kept.removed, c.removed);
    EXPECT_EQ(kept.written, c.written);

    // The folder: the others untouched, and exactly one proof for each row that had one or
    // took the entry.
    std::vector<std::string> expected = others;
    for (const std::string& name : c.removed) std::erase(expected, name);
    if (c.written && std::find(expected.begin(), expected.end(), *c.written) == expected.end())
      expected.push_back(*c.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(folder), expected);
    if (c.written) {
      EXPECT_EQ(read(folder / *c.written), recording);
    }
    for (const std::string& name : fame_proof_names(after))
      if (fs::is_regular_file(fs::symlink_status(folder / name)) && name != c.written) {
        EXPECT_EQ(read(folder / name), "old " + name);
      }
    EXPECT_EQ(read(elsewhere / "zorbfame-01-03-27-009997-Out.zrec"), "outside");
    EXPECT_TRUE(fs::is_symlink(folder / "zorbfame-01-03-27-009997-Out.zrec"));
    EXPECT_TRUE(fs::is_symlink(folder / "zorbfame-01-03-27-009996-Far.zrec"));
  }
}

// Another game saved a row (and its proof) after this one read the table: the table then in
// the folder keeps that proof. And while another holds the table's lock nothing is removed,
// though the entry's own proof is written.
TEST_F(FameProofsTest, ProofsGoOnlyUnderTheLockAndByTheTableAsItThenIs) {
  const Row ann{"01/03/27", "Ann", "4350"}, bob{"01/03/27", "Bob", "5000"};
  const std::string read_before = table_of(table_with({ann}));
  const std::string now = table_of(table_with({bob, ann}));
  put("zorbfame.scr", now);
  put("zorbfame-01-03-27-005000-Bob.zrec", "Bob's");
  put("zorbfame-01-03-27-000001-Low.zrec", "gone");
  const std::vector<uint8_t> recording = bytes_of("Ann's");
  const FameProofEntry entry{"01/03/27", 4350, "Ann", recording};

  const int holder = ::open((folder / ".zorbfame.scr.lock").c_str(), O_RDONLY | O_CREAT, 0666);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  FameProofsKept kept = keep_fame_proofs(folder, read_before, entry);
  EXPECT_EQ(kept.written, "zorbfame-01-03-27-004350-Ann.zrec");
  EXPECT_TRUE(kept.removed.empty());
  EXPECT_TRUE(fs::exists(folder / "zorbfame-01-03-27-000001-Low.zrec"));
  ::close(holder);

  kept = keep_fame_proofs(folder, read_before, entry);
  EXPECT_EQ(kept.removed, std::vector<std::string>{"zorbfame-01-03-27-000001-Low.zrec"});
  EXPECT_EQ(read(folder / "zorbfame-01-03-27-005000-Bob.zrec"), "Bob's");
  EXPECT_EQ(read(folder / "zorbfame-01-03-27-004350-Ann.zrec"), "Ann's");
}

TEST_F(FameProofsTest, ALinkInTheProofsPlaceIsReplacedNotWrittenThrough) {
  const std::string table = table_of(table_with({{"01/03/27", "Ann", "4350"}}));
  std::ofstream(elsewhere / "target") << "someone's";
  fs::create_symlink(elsewhere / "target", folder / "zorbfame-01-03-27-004350-Ann.zrec");
  const std::vector<uint8_t> recording = bytes_of("mine");
  const FameProofsKept kept =
      keep_fame_proofs(folder, table, FameProofEntry{"01/03/27", 4350, "Ann", recording});
  EXPECT_EQ(kept.written, "zorbfame-01-03-27-004350-Ann.zrec");
  EXPECT_FALSE(fs::is_symlink(folder / "zorbfame-01-03-27-004350-Ann.zrec"));
  EXPECT_EQ(read(folder / "zorbfame-01-03-27-004350-Ann.zrec"), "mine");
  EXPECT_EQ(read(elsewhere / "target"), "someone's");
}

TEST_F(FameProofsTest, AProofThatCannotBeWrittenIsSaidAndTheRestStillPruned) {
  const std::string table = table_of(table_with({{"01/03/27", "Ann", "4350"}}));
  put("zorbfame-01-03-27-000001-Low.zrec");
  // A folder in the proof's place: no rename can replace it.
  fs::create_directory(folder / "zorbfame-01-03-27-004350-Ann.zrec");
  fs::create_directory(folder / "zorbfame-01-03-27-004350-Ann.zrec" / "inside");
  const std::vector<uint8_t> recording = bytes_of("mine");
  const FameProofsKept kept =
      keep_fame_proofs(folder, table, FameProofEntry{"01/03/27", 4350, "Ann", recording});
  EXPECT_NE(kept.refusal, std::nullopt);
  EXPECT_EQ(kept.written, std::nullopt);
  EXPECT_EQ(kept.removed, std::vector<std::string>{"zorbfame-01-03-27-000001-Low.zrec"});
  EXPECT_TRUE(fs::is_directory(folder / "zorbfame-01-03-27-004350-Ann.zrec" / "inside"));
}

}  // namespace
