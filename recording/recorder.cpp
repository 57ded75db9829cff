/*
 * Gathers one run's inputs, child program calls and lock tries into a single Recording, each list
 * in the order it is told. Inputs must come in refresh order, because the file stores each as a
 * step from the one before. start_child gives the index that child_call and child_result take, and
 * finish fills in how the run ended and returns a reference into the recorder, not a copy.
 */
#include "recording/recorder.h"

#include <utility>

namespace {
// An hour of play's keys, so that recording rarely grows its list during play.
constexpr size_t inputs_reserved = 16 * 1024;
}  // namespace

Recorder::Recorder(RecordingHeader header, std::optional<std::string> fame_table,
                   std::vector<DiskFile> fame_files) {
  recording_.header = std::move(header);
  recording_.fame_table = std::move(fame_table);
  recording_.fame_files = std::move(fame_files);
  recording_.inputs.reserve(inputs_reserved);
}

void Recorder::key(uint64_t refresh, const KeyEvent& key) {
  recording_.inputs.push_back({refresh, MachineInputKind::key, key});
}

void Recorder::release_all(uint64_t refresh) {
  recording_.inputs.push_back({refresh, MachineInputKind::release_all, {}});
}

void Recorder::typed(uint64_t refresh, uint8_t character, uint8_t scan_code) {
  KeyEvent key;
  key.scan_code = scan_code;
  key.layout_character = char(character);
  recording_.inputs.push_back({refresh, MachineInputKind::typed, key});
}

void Recorder::input(const MachineInput& input) {
  switch (input.kind) {
    case MachineInputKind::key:
      key(input.refresh, input.key);
      break;
    case MachineInputKind::release_all:
      release_all(input.refresh);
      break;
    case MachineInputKind::typed:
      typed(input.refresh, uint8_t(input.key.layout_character), input.key.scan_code);
      break;
  }
}

size_t Recorder::start_child(std::string program) {
  recording_.child_runs.push_back({std::move(program), {}, std::nullopt});
  return recording_.child_runs.size() - 1;
}

// A second result for the same run replaces the first; at() throws for a run that start_child
// never gave.
void Recorder::child_result(size_t run, std::string bytes) {
  recording_.child_runs.at(run).result_file = std::move(bytes);
}

void Recorder::child_call(size_t run_index, ChildCallKind kind, int64_t value,
                          std::string_view bytes) {
  RecordedChildRun& run = recording_.child_runs.at(run_index);
  // Only calls without bytes merge: 500 polls in a row that read nothing become one entry with
  // repeat 500. At UINT32_MAX a new entry starts, since a count wrapped to 0 would be refused on
  // reading.
  if (bytes.empty() && !run.calls.empty()) {
    ChildCall& last = run.calls.back();
    if (last.kind == kind && last.value == value && last.bytes.empty() &&
        last.repeat < UINT32_MAX) {
      ++last.repeat;
      return;
    }
  }
  run.calls.push_back({kind, value, std::string(bytes), 1});
}

void Recorder::lock_try(bool taken, bool held_past_bound) {
  std::vector<LockAnswer>& answers = recording_.lock_answers;
  // Both flags must match the last answer, so the tries replay in their exact order.
  if (!answers.empty() && answers.back().taken == taken &&
      answers.back().held_past_bound == held_past_bound && answers.back().repeat < UINT32_MAX) {
    ++answers.back().repeat;
    return;
  }
  answers.push_back({taken, held_past_bound, 1});
}

const Recording& Recorder::finish(uint64_t last_refresh, std::string end) {
  recording_.header.last_refresh = last_refresh;
  recording_.header.end = std::move(end);
  return recording_;
}
