/*
 * Tests interval timers that are polled, not called back: a poll arms its slot, later polls answer
 * 0 until the interval has passed, then one answers 1 and disarms it. Time comes from the
 * simulated machine, so seconds pass only through frames and idling.
 */
#include <gtest/gtest.h>

#include "services/timer_slots.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

struct Slots : ::testing::Test {
  TestMachine m;
  TimerSlots slots;
  // This first call leaves slot_armed with 7 entries, for slots 0 to 6, before a test polls one.
  void SetUp() override { interval_elapsed(m.pc, slots, 6, SLOT_SENTINEL); }
  int16_t poll(int16_t slot, float seconds) { return interval_elapsed(m.pc, slots, slot, seconds); }
  void frame() { next_refresh(m.pc); }
};

TEST_F(Slots, FirstCallArmsEvenWithZero) {
  EXPECT_EQ(slots.slot_armed.size(), 7u);
  EXPECT_EQ(poll(1, 0.0f), 0);
  EXPECT_EQ(poll(1, 0.0f), 1);  // elapsed >= 0
  EXPECT_EQ(poll(1, 0.0f), 0);  // re-armed
}

TEST_F(Slots, FifteenSecondsTestedEveryFrame) {
  poll(3, 15.0f);
  const double armed = m.pc.now_s();
  std::vector<double> firings;
  while (m.pc.now_s() < armed + 31) {
    frame();
    if (poll(3, 15.0f)) firings.push_back(m.pc.now_s() - armed);
  }
  ASSERT_EQ(firings.size(), 2u);
  EXPECT_NEAR(firings[0], 15.0, 0.07);
  // Re-armed on the frame after firing, so the second is 15 s after that frame.
  EXPECT_NEAR(firings[1] - firings[0], 15.0 + 1 / 70.086, 0.07);
}

TEST_F(Slots, AnotherIntervalRestartsASharedSlot) {
  poll(3, 15.0f);
  idle_s(m.pc, 10);
  EXPECT_EQ(poll(3, 0.4f), 0);   // re-armed with 0.4
  // The 10 s already waited are lost. From here 10 s is too short, and 10 + 5.1 = 15.1 s is
  // enough.
  EXPECT_EQ(poll(3, 15.0f), 0);  // and again with 15: the count starts here
  idle_s(m.pc, 10);
  EXPECT_EQ(poll(3, 15.0f), 0);
  idle_s(m.pc, 5.1);
  EXPECT_EQ(poll(3, 15.0f), 1);
}

TEST(SlotsAtMidnight, AnArmedSlotFiresAcrossMidnight) {
  // The clock starts one second before midnight, so after 2 s it reads about 1. The slot then
  // fires although only 2 of its 5 seconds have passed.
  HeadlessBackend backend(86399.0);
  Pc pc(backend, ModuleName::zorbalon, ".");
  TimerSlots slots;
  interval_elapsed(pc, slots, 6, SLOT_SENTINEL);
  interval_elapsed(pc, slots, 1, 5.0f);
  idle_s(pc, 2.0);  // the clock falls back to near 0
  EXPECT_LT(pc.clock_seconds(), 5.0f);
  EXPECT_EQ(interval_elapsed(pc, slots, 1, 5.0f), 1);
}

}  // namespace
