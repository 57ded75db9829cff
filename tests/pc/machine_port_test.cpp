// The port is all a backend sees of the machine: what it does there must be what the
// program reads back.
#include <gtest/gtest.h>

#include "pc/machine_port.h"
#include "tests/support/step_driver.h"
#include "tests/support/test_machine.h"

namespace {

TEST(MachinePort, TypedEntriesWaitInTheRingUntilItIsFull) {
  TestMachine m;
  MachinePort& port = m.pc.port();
  EXPECT_FALSE(port.key_waiting());
  EXPECT_TRUE(port.type_entry('z', 0x2C));
  EXPECT_TRUE(port.type_entry(0, scan::f1));
  EXPECT_TRUE(port.key_waiting());
  EXPECT_EQ(m.pc.read_key(), "z");
  EXPECT_TRUE(port.key_waiting());
  EXPECT_EQ(m.pc.read_key(), std::string({'\0', char(scan::f1)}));
  EXPECT_FALSE(port.key_waiting());

  // The BIOS ring holds fifteen entries; the sixteenth is dropped, as on a PC.
  int taken = 0;
  while (port.type_entry('x', 0x2D) && taken < 100) ++taken;
  EXPECT_EQ(taken, 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(m.pc.read_key(), "x") << i;
  EXPECT_FALSE(port.key_waiting());
}

TEST(MachinePort, ReleasingAllKeysLetsGoOfModifiersAndTheRepeatingKey) {
  TestMachine m;
  MachinePort& port = m.pc.port();
  port.key_event({scan::ctrl, false, true});
  port.key_event({scan::space, false, true, ' '});
  EXPECT_NE(m.pc.memory().bios(bios_shift_flags) & 0x04, 0);
  EXPECT_EQ(m.pc.read_key(), " ");
  port.release_all_keys();
  EXPECT_EQ(m.pc.memory().bios(bios_shift_flags) & 0x0F, 0);
  idle_s(m.pc, 2.0);  // long past the typematic delay: a held space would have repeated
  EXPECT_EQ(m.pc.read_key(), "");
}

TEST(MachinePort, TheRefreshScheduleIsTheMachines) {
  TestMachine m;
  const MachinePort& port = m.pc.port();
  for (uint64_t refresh : {0ull, 1ull, 69ull, 70ull, 71ull, 4206ull, 252000ull}) {
    SCOPED_TRACE(refresh);
    const double at_s = port.refresh_time_s(refresh);
    EXPECT_EQ(at_s, m.pc.refresh_time_s(refresh));
    EXPECT_EQ(port.refresh_index(at_s), refresh);  // a refresh counts from its own moment
    if (refresh > 0) {
      EXPECT_EQ(port.refresh_index(at_s - 1e-4), refresh - 1);
    }
  }
  EXPECT_EQ(&port.display(), &m.pc.display());
  m.pc.set_game_in_play(true);
  EXPECT_TRUE(port.game_in_play());
  m.pc.set_game_in_play(false);
  EXPECT_FALSE(port.game_in_play());
  m.pc.set_typing_wanted(true);
  EXPECT_TRUE(port.typing_wanted());
  m.pc.set_typing_wanted(false);
  EXPECT_FALSE(port.typing_wanted());
}

}  // namespace
