// The inputs of each refresh, as zorbsim and the headless backend hand them to the machine:
// in refresh order, in the order scheduled among equals, never for a refresh already taken.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/input_schedule.h"

namespace {

// An input told apart by its scan code.
MachineInput key_at(uint64_t refresh, uint8_t code) {
  return {refresh, MachineInputKind::key, KeyEvent{code, false, true, 0, 0}};
}

std::vector<uint8_t> codes(std::span<const MachineInput> inputs) {
  std::vector<uint8_t> out;
  for (const MachineInput& input : inputs) out.push_back(input.key.scan_code);
  return out;
}

TEST(InputSchedule, EachRefreshTakesItsOwnInOrder) {
  InputSchedule schedule;
  for (const MachineInput& input : {key_at(5, 1), key_at(2, 2), key_at(5, 3), key_at(3, 4),
                                    key_at(3, 5), key_at(7, 6), key_at(9, 7)})
    schedule.add(input);
  struct Case {
    uint64_t refresh;
    std::vector<uint8_t> taken;
  };
  const Case cases[] = {
      {1, {}},  {2, {2}}, {3, {4, 5}}, {5, {1, 3}},  // refresh 4 passed with nothing
      {8, {}},  // 7's input was for a refresh not taken: dropped
      {9, {7}}, {10, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(codes(schedule.take(c.refresh)), c.taken) << c.refresh;
}

TEST(InputSchedule, LateInputsAreDroppedAndAResumeTakesUpAgain) {
  InputSchedule schedule;
  schedule.add(key_at(4, 1));
  schedule.add(key_at(6, 2));
  EXPECT_EQ(codes(schedule.take(4)), std::vector<uint8_t>{1});
  // An answer for the refresh taken, and one for the next (a player's): only the next enters.
  schedule.add(key_at(4, 3));
  schedule.add(key_at(5, 4));
  schedule.add(key_at(5, 5));
  EXPECT_EQ(codes(schedule.take(5)), (std::vector<uint8_t>{4, 5}));
  EXPECT_EQ(codes(schedule.take(6)), std::vector<uint8_t>{2});
  // A saved machine taken up at refresh 4 goes on with the refreshes after it.
  schedule.resume_after(4);
  EXPECT_EQ(codes(schedule.take(5)), (std::vector<uint8_t>{4, 5}));
  EXPECT_EQ(codes(schedule.take(6)), std::vector<uint8_t>{2});
}

}  // namespace
