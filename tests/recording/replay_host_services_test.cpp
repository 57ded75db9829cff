// A program's run written down by RecordingHostServices and stood in for by
// ReplayHostServices: the same answers to the same calls, its result file left where the
// machine looks, and any other call refused as a replay gone astray.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "recording/recorder.h"
#include "recording/recording_host_services.h"
#include "recording/replay_host_services.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/step_driver.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// What the machine sees of a run: each call and its answer, in one line apiece.
std::string drive(ChildProgram& child) {
  std::ostringstream seen;
  std::array<char, 8> buffer{};
  for (int i = 0; i < 4; ++i) {
    const ptrdiff_t n = child.read_output(buffer);
    seen << "out " << n << " " << std::string(buffer.data(), size_t(std::max<ptrdiff_t>(n, 0)))
         << "\n";
    const std::optional<int> status = child.ended();
    seen << "ended " << (status ? *status : -1) << "\n";
  }
  const std::array<uint8_t, 2> key{0, 0x48};
  seen << "sent " << child.send_key(key) << " unread " << child.input_unread() << "\n";
  seen << "wait " << child.wait(10, {.end = true}) << "\n";
  while (true) {
    const ptrdiff_t n = child.read_output(buffer);
    seen << "out " << n << "\n";
    if (n == ChildProgram::end_of_output) break;
  }
  seen << "ended " << child.ended().value_or(-1) << "\n";
  return seen.str();
}

class ReplayHostServicesTest : public ::testing::Test {
 protected:
  ReplayHostServicesTest() { fake.outputs["TALLYR.EXE"] = "Checking the files, one by one."; }

  // Records one run of the fake checker, which "leaves" `result` in its result folder.
  std::string record(Recorder& recorder, const std::string& result) {
    std::ofstream(recorded_results.path / "59.301", std::ios::binary) << result;
    RecordingHostServices host(fake, recorder);
    auto child = host.start_program("/game/TALLYR.EXE", {}, "/game",
                                    {"ZORB_RESULT_FOLDER=" + recorded_results.path.string()}, true);
    return drive(*child);
  }

  FakeHostServices fake;
  TempFolder recorded_results, replayed_results;
};

TEST_F(ReplayHostServicesTest, StandInGivesTheRecordedAnswersAndResult) {
  Recorder recorder({}, std::nullopt);
  const std::string recorded = record(recorder, "-1\r\n");
  // Through the file, as a replay reads it.
  const Recording recording = read_recording(write_recording(recorder.finish(10, "stopped 10")));
  ASSERT_EQ(recording.child_runs.size(), 1u);
  EXPECT_EQ(recording.child_runs[0].result_file, "-1\r\n");

  FakeHostServices nothing_runs;
  ReplayHostServices replay(recording, nothing_runs);
  auto child = replay.start_program("/elsewhere/TALLYR.EXE", {}, "/elsewhere",
                                    {"ZORB_RESULT_FOLDER=" + replayed_results.path.string()}, true);
  EXPECT_EQ(read_file(replayed_results.path / "59.301"), "-1\r\n");
  EXPECT_EQ(drive(*child), recorded);
  EXPECT_TRUE(nothing_runs.starts.empty());
  EXPECT_EQ(fake.starts.size(), 1u);
}

// The desktop's checker is the file `tallyr`, the page's `TALLYR.EXE`: a recording made by
// either stands in for the other's, and another program is still another.
TEST_F(ReplayHostServicesTest, TheSameProgramByItsDosNameInAnyEdition) {
  Recorder recorder({}, std::nullopt);
  record(recorder, "-1\r\n");
  const Recording& recording = recorder.recording();
  FakeHostServices nothing_runs;
  struct Case {
    const char* started;
    bool stands_in;
  };
  for (const Case& c : {Case{"/usr/lib/games/zorbalon/tallyr", true}, Case{"tallyr.exe", true},
                        Case{"TALLYR", true}, Case{"tallyrx", false}, Case{"TALLYR.COM", false},
                        Case{"TALLY.EXE", false}}) {
    SCOPED_TRACE(c.started);
    ReplayHostServices replay(recording, nothing_runs);
    if (c.stands_in)
      EXPECT_NO_THROW(replay.start_program(c.started, {}, ".", {}, true));
    else
      EXPECT_THROW(replay.start_program(c.started, {}, ".", {}, true), ReplayDiverged);
  }
}

TEST_F(ReplayHostServicesTest, RepeatedAnswersAreKeptAsOneCall) {
  Recorder recorder({}, std::nullopt);
  RecordingHostServices host(fake, recorder);
  auto child = host.start_program("TALLYR.EXE", {}, ".", {}, true);
  for (int i = 0; i < 1000; ++i) child->input_unread();
  child->ended();
  const auto& calls = recorder.recording().child_runs[0].calls;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, ChildCallKind::input_unread);
  EXPECT_EQ(calls[0].repeat, 1000u);
}

TEST_F(ReplayHostServicesTest, AProgramOffTheHandshakeMarksTheHostClock) {
  for (bool key_waits : {true, false}) {
    Recorder recorder({}, std::nullopt);
    RecordingHostServices host(fake, recorder);
    auto child = host.start_program("TALLYR.EXE", {}, ".", {}, key_waits);
    EXPECT_EQ(recorder.recording().header.checker_on_host_clock, !key_waits);
    child->end_key_waits();  // broken off
    EXPECT_TRUE(recorder.recording().header.checker_on_host_clock);
  }
}

TEST_F(ReplayHostServicesTest, AnotherCallOrProgramIsADivergence) {
  Recorder recorder({}, std::nullopt);
  record(recorder, "0\r\n");
  const Recording& recording = recorder.recording();
  FakeHostServices nothing_runs;
  {
    ReplayHostServices replay(recording, nothing_runs);
    EXPECT_THROW(replay.start_program("OTHER.EXE", {}, ".", {}, true), ReplayDiverged);
  }
  {
    ReplayHostServices replay(recording, nothing_runs);
    auto child = replay.start_program("TALLYR.EXE", {}, ".", {}, true);
    EXPECT_THROW(child->ended(), ReplayDiverged);  // the run began with its output
  }
  {
    ReplayHostServices replay(recording, nothing_runs);
    auto child = replay.start_program("TALLYR.EXE", {}, ".", {}, true);
    drive(*child);
    EXPECT_THROW(child->ended(), ReplayDiverged);  // past the last answer
    EXPECT_THROW(replay.start_program("TALLYR.EXE", {}, ".", {}, true), ReplayDiverged);
  }
}

}  // namespace

// The lock's tries: the host's answers written down as they came, and given back in a replay
// whatever the replay's own folder answers; a recording of version 1 leaves them to it.
TEST_F(ReplayHostServicesTest, TheLocksAnswersAreRecordedAndGivenBack) {
  using LockTry = HostServices::LockTry;
  // Held by another for 700 tries, the bound then passed, and taken at the next wait.
  std::vector<LockTry> host_answers(700, LockTry{false, false});
  host_answers.push_back({false, true});
  host_answers.push_back({true, false});
  Recorder recorder({}, std::nullopt);
  {
    RecordingHostServices host(fake, recorder);
    for (const LockTry& answer : host_answers) {
      const LockTry given = host.answer_lock_try(answer);
      EXPECT_EQ(given.taken, answer.taken);
      EXPECT_EQ(given.held_past_bound, answer.held_past_bound);
    }
  }
  const Recording recording = read_recording(write_recording(recorder.finish(800, "stopped 800")));
  EXPECT_EQ(recording.lock_answers,
            (std::vector<LockAnswer>{{false, false, 700}, {false, true, 1}, {true, false, 1}}));

  FakeHostServices free_lock;
  ReplayHostServices replay(recording, free_lock);
  for (size_t i = 0; i < host_answers.size(); ++i) {
    SCOPED_TRACE(i);
    const LockTry given = replay.answer_lock_try({true, false});  // the replay's folder: free
    EXPECT_EQ(given.taken, host_answers[i].taken);
    EXPECT_EQ(given.held_past_bound, host_answers[i].held_past_bound);
  }
  EXPECT_THROW(replay.answer_lock_try({true, false}), ReplayDiverged);

  Recording version_one = recording;
  version_one.lock_answers_recorded = false;
  version_one.lock_answers.clear();
  ReplayHostServices old_replay(version_one, free_lock);
  for (const LockTry folder : {LockTry{true, false}, LockTry{false, true}}) {
    const LockTry given = old_replay.answer_lock_try(folder);
    EXPECT_EQ(given.taken, folder.taken);
    EXPECT_EQ(given.held_past_bound, folder.held_past_bound);
  }
}
