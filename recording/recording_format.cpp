// The recording's file: a header of "name: value" lines a person can read, a blank line,
// then the body the header's "body" line measures: the coded events, deflated ("events" is
// their size before). The "check" line is a CRC-32 of every byte before it and of the body,
// so a changed byte anywhere is refused.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "recording/byte_coding.h"
#include "recording/recording.h"

namespace {

constexpr std::string_view first_line = "Zorbalon recording\n";
constexpr size_t max_header_bytes = 64 * 1024;
// Bounds the deflated body and the inflated events alike, since parse_size checks both against it.
constexpr uint64_t max_body_bytes = 256ull * 1024 * 1024;

// The two parts are joined because the coder sums one whole run of bytes. `a` is the header up to
// its check line, which cannot be part of its own sum.
uint32_t crc32_of(const RecordingCoder& coder, std::string_view a, std::string_view b) {
  std::string both;
  both.reserve(a.size() + b.size());
  both.append(a).append(b);
  return coder.crc32(both);
}

// Eight lower-case digits with leading zeros, so 0x1a2b gives "00001a2b"; the ninth char is the
// terminator. The check is compared as text, so this form must not change.
std::string hex8(uint32_t value) {
  std::array<char, 9> text{};
  std::snprintf(text.data(), text.size(), "%08x", value);
  return text.data();
}

// 4523456 gives 12:33:54.56: 12 hours are 4320000, 33 minutes 198000, 54 seconds 5400, and 56
// hundredths remain. parse_clock expects exactly these 11 characters.
std::string clock_text(int64_t cs) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%02d:%02d:%02d.%02d", int(cs / 360000),
                int(cs / 6000 % 60), int(cs / 100 % 60), int(cs % 100));
  return text.data();
}

std::string date_text(const Backend::Date& date) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  return text.data();
}

// Each list is its count followed by its items, with no names or tags, so read_body must take the
// same fields in the same order. A change here needs a new recording_version and a branch for it
// in read_body.
void write_body(EventWriter& out, const Recording& recording) {
  // A byte for present or absent keeps a missing table apart from an empty one.
  out.byte(recording.fame_table ? 1 : 0);
  if (recording.fame_table) out.text(*recording.fame_table);
  out.number(recording.fame_files.size());
  for (const DiskFile& file : recording.fame_files) {
    out.text(file.name);
    out.text(file.bytes);
  }
  out.number(recording.inputs.size());
  uint64_t refresh = 0;
  for (const MachineInput& input : recording.inputs) {
    // Refreshes 100, 100 and 160 are written as 100, 0 and 60. The subtraction is unsigned: an
    // input earlier than the one before would wrap, and read_inputs refuses a step that overflows
    // the sum.
    out.number(input.refresh - refresh);  // inputs come in refresh order
    refresh = input.refresh;
    out.byte(uint8_t(input.kind));
    // A release of all keys has no key of its own, so its kind is its last byte.
    if (input.kind == MachineInputKind::release_all) continue;
    out.byte(input.key.scan_code);
    if (input.kind == MachineInputKind::typed) {
      out.byte(uint8_t(input.key.layout_character));
      continue;
    }
    // Bit 0 is extended and bit 1 is down, so an extended key going down is 3, the largest value
    // the reader takes.
    out.byte(uint8_t((input.key.extended ? 1 : 0) | (input.key.down ? 2 : 0)));
    out.byte(uint8_t(input.key.layout_character));
    out.byte(uint8_t(input.key.layout_shifted));
  }
  out.number(recording.child_runs.size());
  for (const RecordedChildRun& run : recording.child_runs) {
    out.text(run.program);
    out.byte(run.result_file ? 1 : 0);
    if (run.result_file) out.text(*run.result_file);
    out.number(run.calls.size());
    for (const ChildCall& call : run.calls) {
      out.byte(uint8_t(call.kind));
      out.number(call.repeat);
      out.signed_number(call.value);
      out.text(call.bytes);
    }
  }
  out.number(recording.lock_answers.size());
  for (const LockAnswer& answer : recording.lock_answers) {
    out.byte(uint8_t((answer.taken ? 1 : 0) | (answer.held_past_bound ? 2 : 0)));
    out.number(answer.repeat);
  }
}

// Undoes the input part of write_body, adding the steps back up to refreshes: 100, 0, 60 become
// 100, 100, 160.
void read_inputs(EventReader& in, Recording& recording) {
  const uint64_t inputs = in.count();
  recording.inputs.reserve(size_t(inputs));
  uint64_t refresh = 0;
  for (uint64_t i = 0; i < inputs; ++i) {
    MachineInput input;
    const uint64_t step = in.number();
    // Checked before adding, since a sum that wrapped would put an input back before earlier ones.
    if (step > UINT64_MAX - refresh) EventReader::damaged();
    refresh += step;
    input.refresh = refresh;
    const uint8_t kind = in.byte();
    // Checked before the cast, so that no value outside the enum gets into the recording. A kind
    // added after typed must move this bound, and needs its own branch below if it carries key
    // fields.
    if (kind > uint8_t(MachineInputKind::typed)) EventReader::damaged();
    input.kind = MachineInputKind(kind);
    if (input.kind == MachineInputKind::key) {
      input.key.scan_code = in.byte();
      const uint8_t flags = in.byte();
      if (flags > 3) EventReader::damaged();
      input.key.extended = (flags & 1) != 0;
      input.key.down = (flags & 2) != 0;
      input.key.layout_character = char(in.byte());
      input.key.layout_shifted = char(in.byte());
    } else if (input.kind == MachineInputKind::typed) {
      input.key.scan_code = in.byte();
      input.key.layout_character = char(in.byte());
    }
    recording.inputs.push_back(input);
  }
}

void read_child_runs(EventReader& in, Recording& recording) {
  const uint64_t runs = in.count();
  for (uint64_t r = 0; r < runs; ++r) {
    RecordedChildRun run;
    run.program = in.text();
    const uint8_t has_result = in.byte();
    if (has_result > 1) EventReader::damaged();
    if (has_result) run.result_file = in.text();
    const uint64_t calls = in.count();
    run.calls.reserve(size_t(calls));
    for (uint64_t c = 0; c < calls; ++c) {
      ChildCall call;
      const uint8_t kind = in.byte();
      // wait is the highest kind; one added after it must move this bound.
      if (kind > uint8_t(ChildCallKind::wait)) EventReader::damaged();
      call.kind = ChildCallKind(kind);
      const uint64_t repeat = in.number();
      // An entry stands for at least one call, so 0 is damage, and more than UINT32_MAX would be
      // cut short by the cast below.
      if (repeat == 0 || repeat > UINT32_MAX) EventReader::damaged();
      call.repeat = uint32_t(repeat);
      call.value = in.signed_number();
      call.bytes = in.text();
      run.calls.push_back(std::move(call));
    }
    recording.child_runs.push_back(std::move(run));
  }
}

void read_fame_files(EventReader& in, Recording& recording) {
  const uint64_t files = in.count();
  for (uint64_t f = 0; f < files; ++f) {
    DiskFile file;
    file.name = in.text();
    file.bytes = in.text();
    recording.fame_files.push_back(std::move(file));
  }
}

// The flags byte is taken bit 0, then bit 1; the repeat has the same limits as a child call's.
void read_lock_answers(EventReader& in, Recording& recording) {
  const uint64_t answers = in.count();
  recording.lock_answers.reserve(size_t(answers));
  for (uint64_t a = 0; a < answers; ++a) {
    LockAnswer answer;
    const uint8_t flags = in.byte();
    if (flags > 3) EventReader::damaged();
    answer.taken = (flags & 1) != 0;
    answer.held_past_bound = (flags & 2) != 0;
    const uint64_t repeat = in.number();
    if (repeat == 0 || repeat > UINT32_MAX) EventReader::damaged();
    answer.repeat = uint32_t(repeat);
    recording.lock_answers.push_back(answer);
  }
}

// The order is that of write_body. Version 1 bodies hold neither the fame files nor the lock
// answers, so those parts are skipped, not read as empty lists.
void read_body(EventReader& in, Recording& recording, int version) {
  const uint8_t has_table = in.byte();
  if (has_table > 1) EventReader::damaged();
  if (has_table) recording.fame_table = in.text();
  if (version >= 2) read_fame_files(in, recording);
  read_inputs(in, recording);
  read_child_runs(in, recording);
  // The field starts out true, so version 1 must clear it: otherwise its empty list would look
  // like a run that never tried for the lock.
  recording.lock_answers_recorded = version >= 2;
  if (version >= 2) read_lock_answers(in, recording);
  // Bytes left over mean the body was not what the reads above took it for, even though each of
  // them succeeded.
  if (!in.at_end()) EventReader::damaged();
}

// from_chars stops at the first character it cannot use and still reports success, so the end is
// compared too: "12x" is refused although 12 was stored. A number too large for the type fails
// through ec.
template <typename Number>
bool parse_whole(std::string_view text, Number& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc{} && ptr == text.data() + text.size();
}

// Cuts the line to 80 bytes to keep the message short, as a damaged header can have a very long
// one. It never returns, so the parsers use their values straight after calling it.
[[noreturn]] void bad_line(std::string_view line) {
  throw RecordingError("the recording's header has a line it cannot read: \"" +
                       std::string(line.substr(0, 80)) + "\"");
}

int64_t parse_clock(std::string_view text) {
  int h = 0, m = 0, s = 0, c = 0;
  char tail = 0;
  const std::string copy(text);
  if (copy.size() != 11 ||
      std::sscanf(copy.c_str(), "%2d:%2d:%2d.%2d%c", &h, &m, &s, &c, &tail) != 4 || h < 0 ||
      h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || c < 0 || c > 99)
    bad_line("clock: " + copy);
  // "12:33:54.56" gives 45234 whole seconds, then 4523456 centiseconds, the reverse of clock_text.
  return ((int64_t(h) * 60 + m) * 60 + s) * 100 + c;
}

Backend::Date parse_date(std::string_view text) {
  Backend::Date date;
  char tail = 0;
  const std::string copy(text);
  if (copy.size() != 10 ||
      std::sscanf(copy.c_str(), "%4d-%2d-%2d%c", &date.year, &date.month, &date.day, &tail) != 3 ||
      date.year < 1980 || date.year > 2099 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > 31)
    bad_line("date: " + copy);
  return date;
}

FileSum parse_file_sum(std::string_view text) {
  // Split at the last space, so that a name may hold spaces itself. The 9 is that space and the
  // eight digits of hex8, and a space at 0 would leave the name empty.
  const size_t space = text.rfind(' ');
  FileSum sum;
  if (space == std::string_view::npos || space == 0 || text.size() - space != 9)
    bad_line("file: " + std::string(text));
  sum.name = std::string(text.substr(0, space));
  auto [ptr, ec] =
      std::from_chars(text.data() + space + 1, text.data() + text.size(), sum.crc32, 16);
  if (ec != std::errc{} || ptr != text.data() + text.size()) bad_line("file: " + std::string(text));
  return sum;
}

// Header lines, then the check; the reader takes the same lines in the same order.
std::string header_lines(const RecordingHeader& header, size_t event_bytes, size_t body_bytes) {
  // The sizes come last, and seal_recording adds the check line after them.
  std::string text(first_line);
  text += "version: " + std::to_string(recording_version) + "\n";
  text += "edition: " + header.edition + "\n";
  text += "build: " + header.build + "\n";
  for (const FileSum& file : header.game_files)
    text += "file: " + file.name + " " + hex8(file.crc32) + "\n";
  text += "clock: " + clock_text(header.start_clock_cs) + "\n";
  text += "date: " + date_text(header.start_date) + "\n";
  text += "refreshes: " + std::to_string(header.last_refresh) + "\n";
  text += "end: " + header.end + "\n";
  text += std::string("checker: ") +
          (header.checker_on_host_clock ? "host clock" : "virtual time") + "\n";
  text += "events: " + std::to_string(event_bytes) + "\n";
  text += "body: " + std::to_string(body_bytes) + "\n";
  return text;
}

// One line of the header's own text: no line ends or other control bytes inside.
std::string one_line(std::string_view value) {
  // A line end inside a value would start a header line of its own, so "a\nb" is written as "a?b".
  std::string line;
  for (char c : value) line += (uint8_t(c) < 0x20 || c == 0x7F) ? '?' : c;
  return line;
}

using HeaderLines = std::vector<std::pair<std::string_view, std::string_view>>;

// The header's "name: value" lines after the first.
HeaderLines split_header(std::string_view header) {
  // The names and values are views into the caller's bytes, which must outlive them;
  // read_recording also relies on this to find where the check line stands. The header passed in
  // must end with its last line's '\n', or the search for a line's end would find none.
  HeaderLines lines;
  for (size_t at = first_line.size(); at < header.size();) {
    const size_t end = header.find('\n', at);
    const std::string_view line = header.substr(at, end - at);
    // The first ": " divides the line, so a value may contain another.
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos) bad_line(line);
    lines.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    at = end + 1;
  }
  return lines;
}

// The version first: a later version's other lines may mean other things.
int check_version(const HeaderLines& lines) {
  // Version must be the first line after the title. A header with no lines at all gets the same
  // message.
  int version = 0;
  if (lines.empty() || lines[0].first != "version" || !parse_whole(lines[0].second, version))
    throw RecordingError("the recording does not say its version");
  if (version < oldest_recording_version || version > recording_version)
    throw RecordingError("the recording is of version " + std::to_string(version) +
                         ", and this build reads versions " +
                         std::to_string(oldest_recording_version) + " to " +
                         std::to_string(recording_version) + " only");
  return version;
}

constexpr std::string_view check_prefix = "check: ";

// What the header says of the body.
struct HeaderSizes {
  uint64_t body_bytes = 0;
  uint64_t event_bytes = 0;
  std::string_view check;  // within the bytes read
};

// The limit holds before anything is inflated, as the events size becomes the size asked of the
// coder.
uint64_t parse_size(std::string_view name, std::string_view value) {
  uint64_t size = 0;
  if (!parse_whole(value, size) || size > max_body_bytes)
    bad_line(std::string(name) + ": " + std::string(value));
  return size;
}

// Takes one line after the version line, which check_version has already read. A second version
// line has no branch here and is refused as unknown.
void read_header_line(std::string_view name, std::string_view value, RecordingHeader& h,
                      HeaderSizes& sizes) {
  if (name == "edition") {
    h.edition = value;
  } else if (name == "build") {
    h.build = value;
  } else if (name == "file") {
    h.game_files.push_back(parse_file_sum(value));
  } else if (name == "clock") {
    h.start_clock_cs = parse_clock(value);
  } else if (name == "date") {
    h.start_date = parse_date(value);
  } else if (name == "refreshes") {
    if (!parse_whole(value, h.last_refresh)) bad_line("refreshes: " + std::string(value));
  } else if (name == "end") {
    h.end = value;
  } else if (name == "checker") {
    if (value != "host clock" && value != "virtual time")
      bad_line("checker: " + std::string(value));
    h.checker_on_host_clock = value == "host clock";
  } else if (name == "events") {
    sizes.event_bytes = parse_size(name, value);
  } else if (name == "body") {
    sizes.body_bytes = parse_size(name, value);
  } else if (name == "check") {
    // Kept as a view, not copied: its address gives the place where the summed header text stops.
    sizes.check = value;
  } else {
    bad_line(std::string(name) + ": " + std::string(value));
  }
}

// Inflated into exactly the size the header gives, so no body can unpack into more.
std::string inflate_events(const RecordingCoder& coder, std::string_view body,
                           uint64_t event_bytes) {
  std::optional<std::string> events = coder.inflate(body, size_t(event_bytes));
  if (!events) EventReader::damaged();
  return std::move(*events);
}

}  // namespace

int64_t clock_centiseconds(double time_of_day_s) {
  // 86399.996 seconds rounds to 8640000, which clock_text would write as 24:00:00.00 and
  // parse_clock would refuse, so it is held at 8639999, the last hundredth of the day.
  const int64_t cs = std::llround(time_of_day_s * 100);
  return std::min<int64_t>(std::max<int64_t>(cs, 0), 24 * 360000 - 1);
}

// 4523456 gives 45234 + 56 / 100.0.
double clock_seconds(int64_t centiseconds) {
  const int whole_s = int(centiseconds / 100);
  const int hundredths = int(centiseconds % 100);
  return whole_s + hundredths / 100.0;
}

std::string header_text(const RecordingHeader& header) {
  // Seals an empty body just to get the text, then cuts off the sizes, the check and the body. The
  // search runs from the back because the edition, build or end text could itself contain "events:
  // ".
  const std::string sealed = seal_recording(header, {}, build_coder());
  return sealed.substr(0, sealed.rfind("events: "));
}

std::string seal_recording(const RecordingHeader& header, std::string_view events,
                           const RecordingCoder& coder) {
  // Works on a copy, as the caller's header keeps its text as it was.
  RecordingHeader clean = header;
  clean.edition = one_line(clean.edition);
  clean.build = one_line(clean.build);
  clean.end = one_line(clean.end);
  for (FileSum& file : clean.game_files) file.name = one_line(file.name);
  // A deflated stream is never empty: it has its own header and sum.
  const std::string body = coder.deflate(events);
  if (body.empty()) throw RecordingError("the recording's events could not be deflated");
  std::string text = header_lines(clean, events.size(), body.size());
  // The first line end closes the check line and the second makes the blank line that ends the
  // header.
  text += std::string(check_prefix) + hex8(crc32_of(coder, text, body)) + "\n\n";
  return text += body;
}

std::string code_events(const Recording& recording) {
  EventWriter events;
  write_body(events, recording);
  return events.bytes();
}

std::string write_recording(const Recording& recording, const RecordingCoder& coder) {
  return seal_recording(recording.header, code_events(recording), coder);
}

// Goes from the cheapest test to the deepest: title, header, version, lines, body size, check, and
// only then the events. Each failure so gets its own message, and nothing is inflated until the
// check matches.
Recording read_recording(std::string_view bytes, const RecordingCoder& coder) {
  if (bytes.substr(0, first_line.size()) != first_line)
    throw RecordingError("not a Zorbalon recording");
  // Only the first max_header_bytes are searched, so a large file without a blank line is not
  // scanned to its end.
  const size_t header_end = bytes.substr(0, max_header_bytes).find("\n\n");
  if (header_end == std::string_view::npos)
    throw RecordingError("the recording is cut short: its header has no end");
  // The + 1 keeps the line end of the last header line, which split_header needs.
  const HeaderLines lines = split_header(bytes.substr(0, header_end + 1));
  const int version = check_version(lines);

  Recording recording;
  HeaderSizes sizes;
  std::map<std::string_view, int> seen;
  // Starts after the version line. The other lines may come in any order as long as check is last.
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto [name, value] = lines[i];
    // Each line once (a file a line), and nothing after the check.
    if ((name != "file" && seen[name]++ > 0) || !sizes.check.empty())
      bad_line(std::string(name) + ": " + std::string(value));
    read_header_line(name, value, recording.header, sizes);
  }
  // "file" is not asked for: a header that lists no game files still reads.
  for (std::string_view needed : {"edition", "build", "clock", "date", "refreshes", "end",
                                  "checker", "events", "body", "check"})
    if (seen[needed] == 0)
      throw RecordingError("the recording's header has no \"" + std::string(needed) + "\" line");

  const std::string_view body = bytes.substr(header_end + 2);
  // Size is compared before the sum, so a file cut short or with bytes added is told apart from a
  // changed one.
  if (body.size() < sizes.body_bytes)
    throw RecordingError("the recording is cut short: it holds " + std::to_string(body.size()) +
                         " of its " + std::to_string(sizes.body_bytes) + " bytes of events");
  if (body.size() > sizes.body_bytes)
    throw RecordingError("the recording has " + std::to_string(body.size() - sizes.body_bytes) +
                         " bytes after its end");
  // The sum covers the header up to the start of the check line. With the value at offset 300, the
  // 7 characters of "check: " start at 293, so bytes 0 to 292 are summed.
  const size_t check_at = size_t(sizes.check.data() - bytes.data()) - check_prefix.size();
  if (sizes.check != hex8(crc32_of(coder, bytes.substr(0, check_at), body)))
    throw RecordingError("the recording has been changed or damaged: its check does not match");
  const std::string events = inflate_events(coder, body, sizes.event_bytes);
  EventReader reader(events);
  read_body(reader, recording, version);
  return recording;
}
