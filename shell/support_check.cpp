// The game's side of the support-file check: the checker runs first at every start, and its
// result file says whether it showed its warning.
#include "shell/support_check.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

#include "host/scratch_folder.h"
#include "pc/pc.h"
#include "pc/program_in_progress.h"

namespace {

// The checker's name, spelt out as the program always kept it.
constexpr std::array<int16_t, 10> checker_name_codes = {'T', 'A', 'L', 'L', 'Y',
                                                        'R', '.', 'E', 'X', 'E'};

// The 43 bytes a file search fills, rounded up.
constexpr uint16_t transfer_area_bytes = 64;

std::string checker_name() {
  std::string name;
  for (int16_t code : checker_name_codes) name += char(code);
  return name;
}

[[noreturn]] void report_missing_checker(Pc& pc, const std::string& name) {
  pc.print_text("Wowsers... The file ", false);
  pc.set_text_colour(14);
  pc.print_text(name, false);
  pc.set_text_colour(7);
  pc.print_text(" is missing!", true);
  pc.print_text("Try unzipping a fresh copy of Zorbalon.", true);
  pc.end_program();
}

// Empty, or only blanks and line ends: reading a number would run past the end of the file.
bool holds_no_number(Pc& pc, std::string_view name) {
  auto path = pc.disk().find(name);
  if (!path) return false;
  std::ifstream file(*path, std::ios::binary);
  if (!file) return false;
  char c;
  while (file.get(c))
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return file.eof();
}

}  // namespace

int16_t file_exists(Pc& pc, std::string_view name) {
  std::string zero_ended(name);
  zero_ended += '\0';

  uint16_t transfer_area = pc.allocate_data(transfer_area_bytes);
  uint16_t name_offset = pc.allocate_data(uint16_t(zero_ended.size()));
  auto name_bytes = pc.memory().data(name_offset, uint32_t(zero_ended.size()));
  std::copy(zero_ended.begin(), zero_ended.end(), name_bytes.begin());

  int interrupt_number = 0x21;
  DosRegisters in, out;
  in.ax = 0x1A00;
  in.ds = program_data_segment;
  in.dx = transfer_area;
  pc.call_dos(interrupt_number, in, out);

  // Attribute mask 0: ordinary files only, so a hidden checker does not count.
  in.ax = 0x4E00;
  in.cx = 0;
  in.ds = program_data_segment;
  in.dx = name_offset;
  interrupt_number = 0x21;
  pc.call_dos(interrupt_number, in, out);
  return (out.flags & 1) ? 0 : 1;
}

namespace {

// The checker's verdict from the result file its run left in `results` (or the folder): 1
// when it showed its warning.
int16_t read_verdict(Pc& pc, const std::filesystem::path& results) {
  const std::optional<std::filesystem::path> result_file =
      take_result_file(pc.disk().current_directory(), results);
  if (!result_file) return 0;
  const std::string result_name = result_file->string();
  // A result file with no number in it (a checker stopped while writing it) would end the
  // game when read, so it counts as no warning and is only removed.
  if (holds_no_number(pc, result_name)) {
    pc.disk().delete_file(result_name);
    return 0;
  }
  pc.disk().open_file(result_name, 1, FileMode::input);
  int16_t n = pc.disk().read_number(1);
  pc.disk().close_file(1);
  pc.disk().delete_file(result_name);
  return n == 0 ? 1 : 0;
}

}  // namespace

Step step(Pc& pc, SupportFileCheck& check) {
  switch (check.at) {
    case SupportFileCheck::At::start: {
      std::string name = checker_name();
      if (file_exists(pc, name) == 0) report_missing_checker(pc, name);

      // The checker leaves its result in a folder of this start's own (hidden from the
      // programs), so that games started together in one folder each read their own verdict.
      auto results = std::make_unique<ScratchFolder>(pc.disk().current_directory(),
                                                     std::string(".") + RESULT_FILE_NAME + "-");
      // Always set, empty when there is no such folder, so none inherited from elsewhere counts.
      const std::string variable =
          std::string(result_folder_variable) + "=" + results->path().string();
      check.run = start_program_run(pc, name, {variable}, std::move(results));
      check.at = SupportFileCheck::At::checker_running;
      [[fallthrough]];
    }
    case SupportFileCheck::At::checker_running: {
      if (const Step s = step(pc, check.run); !s.done()) return s;
      // The folder goes with the run, once its result is read.
      const ProgramInProgress* run = pc.program_in_progress();
      check.warned = read_verdict(pc, run && run->folder ? run->folder->path() : "");
      pc.drop_program();
      return Step::finished();
    }
  }
  return Step::finished();
}
