// A replay hands the headless backend every kind of input a recording holds; each reaches the
// machine at its refresh, and on_input hears of it there, as a recording needs.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint16_t bios_shift_flags = 0x17;
constexpr uint8_t left_shift_held = 0x02;

TEST(HeadlessInputs, EachKindArrivesAtItsRefreshAndIsTold) {
  TestMachine m;
  KeyEvent shift_down{0x2A, false, true, 0, 0};
  KeyEvent typed{0x2D, false, true, 'x', 0};
  m.backend.schedule({2, MachineInputKind::key, shift_down});
  m.backend.schedule({3, MachineInputKind::release_all, {}});
  m.backend.schedule({4, MachineInputKind::typed, typed});
  std::vector<uint64_t> told;
  std::vector<uint8_t> shift_flags;
  m.backend.on_input = [&](const MachineInput& input) {
    EXPECT_EQ(input.refresh, m.backend.refreshes_passed());
    told.push_back(input.refresh);
    shift_flags.push_back(m.pc.memory().bios(bios_shift_flags) & left_shift_held);
  };
  advance_to(m.pc, m.pc.refresh_time_s(5));
  EXPECT_EQ(told, (std::vector<uint64_t>{2, 3, 4}));
  // Held after its key, let go by the release of every key.
  EXPECT_EQ(shift_flags, (std::vector<uint8_t>{left_shift_held, 0, 0}));
  EXPECT_EQ(m.pc.read_key(), "x");
}

}  // namespace
