/*
 * Ties a zorbsim run to a recording file: it writes one, plays one back, or plays one back and
 * reports on the scores. The RunRecording constructor settles which before the machine exists,
 * changing the options and filling the replay's player folder, and host() then hands out services
 * that record, replay or do neither. During the run, inputs are either noted by the recorder or
 * taken from the recording. finish() comes last: it saves the file, compares how the run ended
 * with the recorded end, and prints the --verify report. Problems with a recording are thrown as
 * RecordingError.
 */
#include "zorbsim/recorded_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "backends/headless/input_schedule.h"
#include "halloffame/fame_records.h"
#include "host/plain_file.h"
#include "host/scratch_folder.h"
#include "recording/fame_files.h"
#include "recording/game_files.h"
#include "recording/recorder.h"
#include "recording/recording_host_services.h"
#include "recording/replay_host_services.h"
#include "zorbsim/options.h"

namespace fs = std::filesystem;

namespace {

// An hour of play is a few hundred KB; far more is no recording of ours.
constexpr std::streamsize max_recording_bytes = 256 * 1024 * 1024;

// Reads in 64 KB blocks and checks the total after each, so a huge file is given up soon after the
// limit instead of being loaded whole. The messages leave out the file's name, which
// read_recording_file puts in front.
std::string read_whole(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw RecordingError("it cannot be read");
  std::string bytes;
  std::array<char, 64 * 1024> buffer;
  while (in) {
    in.read(buffer.data(), buffer.size());
    bytes.append(buffer.data(), size_t(in.gcount()));
    if (std::streamsize(bytes.size()) > max_recording_bytes)
      throw RecordingError("it is too large to be a recording");
  }
  return bytes;
}

// Takes off trailing spaces only. A field of nothing but spaces finds no last character and gives
// an empty string.
std::string trimmed(std::string_view field) {
  const size_t end = field.find_last_not_of(' ');
  return std::string(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// Rows 1-15 of a table file's bytes (a short file gives blank rows).
FameTable table_of(const std::string& bytes) {
  // Rows count from 1 as in the game's table, so row 1 is at byte 0 and element 0 is left unused.
  // A record cut off by the end of the file is not copied: two and a half records fill rows 1 and
  // 2.
  FameTable table{};
  for (size_t row = 1; row <= size_t(fame_rows); ++row) {
    const size_t at = (row - 1) * fame_record_bytes;
    if (at + fame_record_bytes <= bytes.size())
      std::memcpy(&table[row], bytes.data() + at, fame_record_bytes);
  }
  return table;
}

std::string row_text(const FameRecord& record) {
  return trimmed(field_text(record.date)) + " " + trimmed(field_text(record.name)) + " " +
         trimmed(field_text(record.score_text));
}

bool same_row(const FameRecord& a, const FameRecord& b) {
  return a.date == b.date && a.name == b.name && a.score_text == b.score_text;
}

// The hall-of-fame file's entry in `folder`, found as the game finds it: in any case.
std::optional<fs::path> fame_file_of(const fs::path& folder) {
  // With the error code, a folder that cannot be opened yields no entries, and so no file, instead
  // of an exception.
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    // The cast matters because tolower is undefined for a negative value, which a char above 127
    // may be.
    for (char& c : name) c = char(std::tolower(uint8_t(c)));
    if (name == fame_file_name) return entry.path();
  }
  return std::nullopt;
}

}  // namespace

// The one place where the file's name is added to errors from reading and from decoding.
Recording read_recording_file(const std::string& file) {
  try {
    return read_recording(read_whole(file));
  } catch (const RecordingError& error) {
    throw RecordingError(file + ": " + error.what());
  }
}

// Refuses a recording that could not play out the same way: one made on different game files, or
// one whose checker ran by the host clock.
Recording load_recording(const std::string& file, const fs::path& game_folder) {
  Recording recording = read_recording_file(file);
  const std::string difference =
      game_files_difference(recording.header.game_files, game_file_sums(game_folder));
  if (!difference.empty())
    throw RecordingError(file + " was recorded on other game files than " + game_folder.string() +
                         "'s: " + difference);
  if (recording.header.checker_on_host_clock)
    throw RecordingError(file +
                         ": its checker went by the host clock, so it cannot be replayed exactly");
  return recording;
}

namespace {

// A file of the player's folder as the recording had it at power-on, made afresh.
void place_file(const fs::path& player_folder, const std::string& name, const std::string& bytes) {
  // O_EXCL makes this fail when the name is already there, so a player's existing file is not
  // overwritten.
  const int fd = open_plain_file(player_folder, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0)
    throw RecordingError("cannot write " + name + " in " + player_folder.string() + ": " +
                         std::strerror(errno));
  // A short count is treated as a failure just like -1, as a partly written file would start the
  // replay from a different state.
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  ::close(fd);
  if (written != ssize_t(bytes.size()))
    throw RecordingError("cannot write " + name + " in " + player_folder.string());
}

// The backup and the kept entries the recorded game found beside its table.
void place_fame_files(const Recording& recording, const fs::path& player_folder,
                      const fs::path& game_folder) {
  // Checked before anything is written, since leftovers would mix with the recording's files and
  // the game would start from neither state.
  if (!fame_files_in(player_folder).empty())
    throw RecordingError(player_folder.string() +
                         " holds files of a hall of fame already: a replay starts from its "
                         "recording's");
  bool backup = false;
  for (const DiskFile& file : recording.fame_files) {
    // Each name is checked in this loop, before the first place_file below, so a refused recording
    // leaves none of these files behind.
    if (!is_fame_file_name(file.name))
      throw RecordingError("the recording holds a file \"" + file.name +
                           "\", which is none of the hall of fame's");
    // A name without a leading dot is the backup; the dotted ones are the kept entries.
    if (file.name[0] != '.') backup = true;
  }
  // The game looks for the backup in the game folder too, when the player's has none.
  if (recording.lock_answers_recorded && !backup)
    for (const DiskFile& file : fame_files_in(game_folder))
      if (file.name[0] != '.')
        throw RecordingError("the recording began with no " + file.name + ", and " +
                             game_folder.string() + " holds one: replay it on a game folder " +
                             "without one");
  for (const DiskFile& file : recording.fame_files)
    place_file(player_folder, file.name, file.bytes);
}

}  // namespace

void place_fame_table(const Recording& recording, const fs::path& player_folder,
                      const fs::path& game_folder) {
  // Looks for the table under any mix of upper and lower case, which O_EXCL in place_file would
  // not catch where file names are case-sensitive.
  if (fame_file_of(player_folder))
    throw RecordingError(player_folder.string() +
                         " holds a hall of fame already: a replay starts from its recording's");
  place_fame_files(recording, player_folder, game_folder);
  // Without one in the player's folder, the game would read the game folder's.
  if (!recording.fame_table) {
    if (fame_file_of(game_folder))
      throw RecordingError("the recording began with no hall of fame, and " + game_folder.string() +
                           " holds one: replay it on a game folder without one");
    return;
  }
  place_file(player_folder, fame_file_name, *recording.fame_table);
}

// Nothing means there is no table to read, while an empty file gives an empty string.
// symlink_status does not follow links, so a symbolic link under the table's name counts as no
// table.
std::optional<std::string> fame_table_in(const fs::path& folder) {
  const std::optional<fs::path> file = fame_file_of(folder);
  std::error_code ec;
  if (!file || !fs::is_regular_file(fs::symlink_status(*file, ec))) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// For each game, first finds its row in the replay's table, then looks for that same row in the
// shown table. The row numbers may differ, since the player's table can hold scores from other
// games.
std::string verify_report(const std::vector<GameEnd>& games, const std::string& replayed_table,
                          const std::optional<std::string>& shown_table,
                          const std::string& shown_where) {
  const FameTable replayed = table_of(replayed_table);
  const std::optional<FameTable> shown =
      shown_table ? std::optional<FameTable>(table_of(*shown_table)) : std::nullopt;
  std::ostringstream report;
  if (games.empty()) report << "no game ended in the recording\n";
  for (size_t i = 0; i < games.size(); ++i) {
    const GameEnd& game = games[i];
    report << "game " << i + 1 << ": score " << game.score;
    // Rows start at 1, so 0 stands for "not found", and it also ends the search at the first
    // match.
    int row = 0;
    for (int r = 1; r <= fame_rows && row == 0; ++r) {
      const FameRecord& record = replayed[size_t(r)];
      // The game's score goes through fame_score first, so it is compared in the table's terms and
      // not as the raw number printed above. The date is trimmed because the table's field is
      // padded with spaces.
      if (fame_row_score(record) == fame_score(game.score) &&
          trimmed(field_text(record.date)) == game.date)
        row = r;
    }
    if (row == 0) {
      report << ", not in the hall of fame\n";
      continue;
    }
    report << ", row " << row << " of the hall of fame (" << row_text(replayed[size_t(row)])
           << "); ";
    if (!shown) {
      report << "there is no hall of fame in " << shown_where << "\n";
      continue;
    }
    int shown_row = 0;
    // This match includes the name, so a shown row with the same score and date but another name
    // does not count.
    for (int r = 1; r <= fame_rows && shown_row == 0; ++r)
      if (same_row((*shown)[size_t(r)], replayed[size_t(row)])) shown_row = r;
    if (shown_row == 0)
      report << "the hall of fame in " << shown_where << " does not show it\n";
    else
      report << "the hall of fame in " << shown_where << " shows it at row " << shown_row << "\n";
  }
  return report.str();
}

// shown_folder_ is taken from the options before the body changes user_dir, so it still means the
// folder the user named, even when the replay plays in a scratch one.
RunRecording::RunRecording(SimOptions& options)
    : record_file_(options.record),
      verifying_(!options.verify.empty()),
      replay_file_(options.replay.empty() ? options.verify : options.replay),
      shown_folder_(options.user_dir.empty() ? options.dir : options.user_dir),
      real_host_(make_host_services()) {
  if (!replay_file_.empty()) {
    // A replay plays in a player's folder of its own; --verify looks at the player's table
    // only to compare.
    replaying_ = load_recording(replay_file_, options.dir);
    // The clock, date and length come from the recording, so the caller must build its backend
    // from the options after this.
    options.clock_s = clock_seconds(replaying_->header.start_clock_cs);
    options.date = replaying_->header.start_date;
    options.frames = replaying_->header.last_refresh;
    // With --verify the named player's folder is only compared with, so user_dir is emptied here
    // to make the replay use a scratch folder.
    if (!options.verify.empty()) options.user_dir.clear();
    if (options.user_dir.empty()) {
      replay_folder_ = std::make_unique<ScratchFolder>(fs::temp_directory_path(), "zorbsim-");
      if (replay_folder_->path().empty())
        throw RecordingError("cannot make a folder for the replay");
      options.user_dir = replay_folder_->path().string();
    }
    replay_player_folder_ = options.user_dir;
    // The files must be in place before the game starts, as it reads its hall of fame from this
    // folder.
    place_fame_table(*replaying_, options.user_dir, options.dir);
    wrapped_host_ = std::make_unique<ReplayHostServices>(*replaying_, *real_host_);
    return;
  }
  // With neither a replay nor a recording, wrapped_host_ stays empty and host() gives the real
  // services.
  if (options.record.empty()) return;
  std::error_code ec;
  // The file itself is written only in finish(), so a missing folder is reported now and not after
  // the whole run.
  if (!fs::is_directory(fs::absolute(options.record).parent_path(), ec))
    throw RecordingError("cannot write the recording " + options.record + ": no such folder");
  RecordingHeader header;
  header.edition = "zorbsim";
  header.build = ZORB_VERSION;
  header.game_files = game_file_sums(options.dir);
  header.start_clock_cs = clock_centiseconds(options.clock_s);
  header.start_date = options.date;
  // The table the game will read: the player's folder's, else the game folder's.
  std::optional<std::string> table = fame_table_in(shown_folder_);
  if (!table && !options.user_dir.empty()) table = fame_table_in(options.dir);
  // The table and its companion files are read now, before the game can change them, because a
  // replay has to start from the same ones.
  recorder_ =
      std::make_unique<Recorder>(std::move(header), std::move(table), fame_files_in(shown_folder_));
  wrapped_host_ = std::make_unique<RecordingHostServices>(*real_host_, *recorder_);
}

// Defined here, where the included headers make the types behind the unique_ptr members complete.
RunRecording::~RunRecording() = default;

HostServices& RunRecording::host() { return wrapped_host_ ? *wrapped_host_ : *real_host_; }

// Adds nothing unless a recording is being played back.
void RunRecording::schedule_replay(InputSchedule& inputs) const {
  if (replaying_)
    for (const MachineInput& input : replaying_->inputs) inputs.add(input);
}

// Does nothing without a recorder, so the caller need not ask whether the run is being recorded.
void RunRecording::delivered(const MachineInput& input) {
  if (recorder_) recorder_->input(input);
}

std::string RunRecording::diverged(uint64_t refresh, const std::string& what) const {
  return replay_file_ + ": at refresh " + std::to_string(refresh) + ", " + what;
}

// No value means the caller should end as usual; a number is the exit status to use. The recording
// is saved first, and a replay that ended differently stops before any score is reported.
std::optional<int> RunRecording::finish(uint64_t last_refresh, const std::string& outcome) {
  if (recorder_) {
    std::ofstream out(record_file_, std::ios::binary);
    out << write_recording(recorder_->finish(last_refresh, outcome));
    // The flush pushes out what is still buffered, so a full disk shows up here and not unnoticed
    // when the stream closes.
    if (!out.flush()) {
      std::cerr << "zorbsim: cannot write " << record_file_ << "\n";
      return 2;
    }
  }
  // The whole text must match, refresh number included: "ended 4200 0" and "ended 4201 0" count as
  // different ends.
  if (replaying_ && outcome != replaying_->header.end) {
    std::cerr << "zorbsim: " << replay_file_ << ": the replay ended \"" << outcome
              << "\", and the recorded run \"" << replaying_->header.end << "\"\n";
    return 2;
  }
  if (!verifying_) return std::nullopt;
  // A replay that left no table is treated as having an empty one, which table_of turns into blank
  // rows. The shown table stays optional, because the report words a missing one differently.
  std::cout << verify_report(games_, fame_table_in(replay_player_folder_).value_or(std::string()),
                             fame_table_in(shown_folder_), shown_folder_.string())
            << "the replay came to the recorded end: " << outcome << std::endl;
  // The status says that the replay reached the recorded end; whether the rows were found is told
  // only in the report.
  return 0;
}

// Needs just the header's text, so neither the game files nor the checker's clock are looked at,
// and a recording that load_recording would refuse can still be described.
int print_recording_info(const std::string& file) {
  try {
    std::cout << header_text(read_recording_file(file).header);
  } catch (const RecordingError& error) {
    std::cerr << "zorbsim: " << error.what() << "\n";
    return 2;
  }
  return 0;
}
