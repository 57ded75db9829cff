#pragma once
// The proofs beside the hall of fame: for each row of the table that a recorded game made, its
// recording, a file beside the table named by the row's date, score and name
// ("zorbfame-01-03-27-004350-Ann.zrec"). Rows that name the same file (equal rows, or names
// that differ only in characters a file name leaves out) are told apart by their order from
// the top: the second is "zorbfame-01-03-27-004350-Ann.2.zrec", and so on. A new row always
// goes below the rows equal to it and rows leave the table only from the bottom, so a row's
// proof keeps its name while it stays in the table.
//
// The folder may be shared: only plain files of that folder, of the proofs' own naming, are
// ever removed, and nothing is written or removed through a link.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t fame_proof_row_bytes = 46;
inline constexpr size_t fame_proof_rows = 15;

// The file name of a row (date mm/dd/yy, score, name) before its order among equal rows:
// "zorbfame-01-03-27-004350-Ann" ("/" as "-", characters outside letters, digits and "-" as
// "_", trailing blanks left out; a negative score as "-00120").
std::string fame_proof_stem(std::string_view date, int32_t score, std::string_view name);
// The file name of the `nth` (from 1) row of the table with that stem.
std::string fame_proof_file_name(std::string_view stem, int nth);
// Whether a name is of the proofs' naming (and so may be removed when its row is gone).
bool is_fame_proof_file_name(std::string_view name);

// The proof file name of each row of a table file's bytes, rows 1-15 in order; a row the
// bytes do not hold whole (a short file) has none (an empty name).
std::vector<std::string> fame_proof_names(std::string_view table_bytes);

// A game's entry with its recording, as the game made it (the name as typed, blanks or not).
struct FameProofEntry {
  std::string date;  // mm/dd/yy
  int32_t score = 0;
  std::string name;
  std::span<const uint8_t> recording;
};

struct FameProofsKept {
  std::optional<std::string> written;  // the entry's proof, when its row is in the table
  std::vector<std::string> removed;    // proofs whose rows are no longer in the table
  std::optional<std::string> refusal;  // why the entry's proof could not be written
};

// Keeps one proof per row of `table_bytes` (the table as it now stands in `folder`, just
// written): the entry's recording, if any, as its row's proof (the lowest row it could be,
// since a new row goes below the rows equal to it), and every proof whose row is no longer in
// the table removed. An entry whose row is not in the table (kept for later, or already pushed
// out) gets no proof. Proofs are removed only under the table's lock (waited for a second at
// most), and only those whose rows neither `table_bytes` nor the table then in the folder hold.
FameProofsKept keep_fame_proofs(const std::filesystem::path& folder, std::string_view table_bytes,
                                const std::optional<FameProofEntry>& entry);
