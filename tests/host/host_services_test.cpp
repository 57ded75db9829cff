// A Pc runs programs through the host services it was given, not through the host.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "tests/support/driven_routines.h"
#include "tests/support/fake_host_services.h"
#include "tests/support/test_machine.h"

namespace {

std::string row(Pc& pc, int r) {
  std::array<char, text_columns + 1> buffer;
  return std::string(pc.display().row_text(r, buffer));
}

}  // namespace

TEST(HostServices, AProgramRunsThroughTheGivenServices) {
  TestMachine machine;
  FakeHostServices host;
  Pc pc(machine.backend, ModuleName::zorbalon, machine.dir, host);
  // A plain file: whether it can run is for the host to say, and this one says yes.
  machine.write_file("tallyr", "not a program of this host");
  host.outputs["tallyr"] = "All files OK\r\nPress a key";
  pc.set_text_mode();
  const uint8_t y_key = us_key_for('y')->first;
  pc.keyboard_event(KeyEvent{y_key, false, true, 'y'});
  pc.keyboard_event(KeyEvent{y_key, false, false, 'y'});

  run_command(pc, "TALLYR  L x");

  ASSERT_EQ(host.starts.size(), 1u);
  EXPECT_EQ(host.starts[0].program, "tallyr");
  EXPECT_EQ(host.starts[0].arguments, (std::vector<std::string>{"L", "x"}));
  EXPECT_EQ(host.starts[0].folder, machine.dir);
  EXPECT_EQ(row(pc, 0), "All files OK");
  EXPECT_EQ(row(pc, 1), "Press a key");
  // The key in the ring went to the program, which read it: it left the ring.
  EXPECT_EQ(host.keys_sent, "y");
  EXPECT_EQ(pc.read_key(), "");

  // A program the services cannot start is an error of the command, as on the desktop.
  machine.write_file("other.exe", "");
  EXPECT_EQ(error_of([&] { run_command(pc, "other"); }), "Illegal function call");
  EXPECT_EQ(host.starts.size(), 1u);
}
