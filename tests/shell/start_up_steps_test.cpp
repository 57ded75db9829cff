// Start-up as a stepped routine is savable: its record is plain bytes, so a copy taken at any
// refresh and run on in a machine in the same state gives the same run as the unbroken one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <type_traits>

#include "pc/pc.h"
#include "pc/program.h"
#include "shell/start_up.h"
#include "shell/zorbalon_run.h"
#include "state/game.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

// Copied as bytes, as a save will copy them: nothing in them may own or point at anything.
static_assert(std::is_trivially_copyable_v<StartUp>);
static_assert(std::is_trivially_copyable_v<ZorbalonRun>);
static_assert(std::is_trivially_copyable_v<Farewell>);
static_assert(std::is_trivially_copyable_v<ProgramLife>);

// The keys of one start-up: the instructions, Down and Enter in the menu (ZORBALON.IMG), and
// none in the title until its ship has crossed the top, so the march, the fades and the ship
// all run.
void schedule_start_up_keys(HeadlessBackend& backend) {
  const std::pair<uint64_t, KeyEvent> keys[] = {
      {60, {scan::enter, false, true, 0}},     {61, {scan::enter, false, false, 0}},
      {120, {scan::down, true, true, 0}},      {121, {scan::down, true, false, 0}},
      {150, {scan::enter, false, true, 0}},    {151, {scan::enter, false, false, 0}},
      {1100, {scan::space, false, true, ' '}}, {1101, {scan::space, false, false, ' '}},
  };
  for (const auto& [refresh, key] : keys) backend.schedule(refresh, key);
}

// One machine stepping a start-up; its record lives apart, so that it can be moved.
struct SteppedStartUp {
  SteppedStartUp() {
    copy_game_folder(machine.dir);
    schedule_start_up_keys(machine.backend);
    machine.backend.last_refresh = 3000;  // a start-up that never ends fails, not hangs
  }
  // Steps until refresh `refresh` has come; false once start-up is done.
  bool run_to(uint64_t refresh) {
    Pc& pc = machine.pc;
    while (pc.refresh_index(pc.now_s()) < refresh) {
      const Step s = step(game, *start);
      if (s.done()) return false;
      advance_to(pc, s.until_s());
    }
    return true;
  }
  // The record moved to fresh storage as bytes, the old storage spoilt before it goes.
  void move_record(const StartUp& bytes) {
    auto moved = std::make_unique<StartUp>();
    std::memcpy(static_cast<void*>(moved.get()), &bytes, sizeof(StartUp));
    std::memset(static_cast<void*>(start.get()), 0x5A, sizeof(StartUp));
    start = std::move(moved);
  }

  TestMachine machine;
  Game game{machine.pc};
  std::unique_ptr<StartUp> start = std::make_unique<StartUp>();
};

// Everything a player sees and the run's clock.
void expect_same_machine(SteppedStartUp& a, SteppedStartUp& b, uint64_t refresh) {
  Display& da = a.machine.pc.display();
  Display& db = b.machine.pc.display();
  ASSERT_EQ(a.machine.pc.now_s(), b.machine.pc.now_s()) << "refresh " << refresh;
  ASSERT_EQ(da.mode(), db.mode()) << "refresh " << refresh;
  ASSERT_TRUE(da.pixels() == db.pixels()) << "refresh " << refresh;
  ASSERT_TRUE(da.cells() == db.cells()) << "refresh " << refresh;
  ASSERT_EQ(std::memcmp(da.dac().data(), db.dac().data(), sizeof(da.dac())), 0)
      << "refresh " << refresh;
  ASSERT_EQ(a.game.last_key, b.game.last_key) << "refresh " << refresh;
}

}  // namespace

// For copies taken in the instructions' wait, the menu, the march, the fades and the ship's
// crossing: the machine whose record was moved, and a second machine handed the same bytes,
// run on with an unbroken run and equal it at every refresh. The three go in turn, a refresh
// each, so state hidden outside the record would be shared between them and show. (While
// the checker runs, its waits follow the host's timing within the first refresh, so the
// machines are compared from the first key on.)
TEST(StartUpSteps, CopiedMidwayRunsOnTheSame) {
  if (!std::filesystem::exists(game_dir() / "zorbalon")) GTEST_SKIP() << "no zorbalon";
  constexpr uint64_t first_key_refresh = 61;
  for (const uint64_t copy_at :
       std::initializer_list<uint64_t>{64, 125, 160, 300, 420, 520, 700, 1000}) {
    SCOPED_TRACE("copied at refresh " + std::to_string(copy_at));
    SteppedStartUp unbroken, moved, handed;
    bool going = true;
    uint64_t refresh = 1;
    for (; going; ++refresh) {
      if (refresh == copy_at) {
        // The checker's run is no plain data: a copy waits until it has ended.
        ASSERT_FALSE(moved.machine.pc.waiting_for_program());
        ASSERT_NE(moved.start->at, StartUp::At::support_check);
        const StartUp bytes = *moved.start;
        moved.move_record(bytes);
        handed.move_record(bytes);
      }
      going = unbroken.run_to(refresh);
      ASSERT_EQ(moved.run_to(refresh), going);
      ASSERT_EQ(handed.run_to(refresh), going);
      if (refresh < first_key_refresh) continue;
      expect_same_machine(unbroken, moved, refresh);
      expect_same_machine(unbroken, handed, refresh);
    }
    EXPECT_GT(refresh, copy_at) << "start-up ended before the copy";
    EXPECT_EQ(moved.start->at, StartUp::At::done);
  }
}
