// Programs started by the desktop's host services (the window's and zorbsim's alike): what
// they start ends with them, and a handshake channel they close reads as its end.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "host/host_services.h"
#include "tests/support/test_machine.h"

namespace {

using namespace std::chrono_literals;

// Whether `pid` is a live process (a zombie waiting for its reaper is over).
bool still_runs(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name_end = text.rfind(')');
  return name_end != std::string::npos && name_end + 2 < text.size() && text[name_end + 2] != 'Z';
}

// Polls `done` for up to ten seconds: long enough for a loaded machine, short of a hang.
bool within_bound(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

struct ShellChild {
  ShellChild(const std::string& script, bool key_waits) {
    machine.write_file("prog", "#!/bin/sh\n" + script);
    std::filesystem::permissions(machine.dir / "prog", std::filesystem::perms::owner_all);
    child = host->start_program(machine.dir / "prog", {}, machine.dir, {}, key_waits);
  }
  // The process id the script wrote to `grandchild`.
  int grandchild() {
    std::string text;
    EXPECT_TRUE(within_bound([&] {
      text = machine.read_file("grandchild");
      return !text.empty() && text.back() == '\n';
    }));
    return text.empty() ? -1 : std::stoi(text);
  }

  TestMachine machine;
  std::unique_ptr<HostServices> host = make_host_services();
  std::unique_ptr<ChildProgram> child;
};

}  // namespace

TEST(PosixChild, WhatItStartedEndsWithItWhetherItEndsOrIsDropped) {
  {
    // Dropped while running, as when the window closes or zorbsim's run stops.
    ShellChild running("sleep 300 &\necho $! > grandchild\nexec sleep 300\n", false);
    const int pid = running.grandchild();
    ASSERT_TRUE(still_runs(pid));
    running.child.reset();
    EXPECT_TRUE(within_bound([&] { return !still_runs(pid); })) << "left running: " << pid;
  }
  {
    // Ended by itself, leaving a process of its own behind.
    ShellChild leaving("sleep 300 &\necho $! > grandchild\n", false);
    const int pid = leaving.grandchild();
    ASSERT_TRUE(within_bound([&] { return leaving.child->ended().has_value(); }));
    EXPECT_EQ(*leaving.child->ended(), 0);
    EXPECT_TRUE(within_bound([&] { return !still_runs(pid); })) << "left running: " << pid;
  }
}

TEST(PosixChild, AClosedKeyWaitChannelReadsAsItsEndAndTakesNoAnswer) {
  ShellChild closer("exec 3>&-\nexec sleep 300\n", true);
  std::array<char, 16> said;
  ptrdiff_t n = 0;
  EXPECT_TRUE(within_bound([&] {
    closer.child->wait(100, {.key_waits = true});
    n = closer.child->read_key_waits(said);
    return n != 0;
  }));
  EXPECT_EQ(n, ChildProgram::end_of_output);
  // An answer to a closed channel is dropped, not a SIGPIPE that ends this program.
  closer.child->answer_key_wait();
  EXPECT_FALSE(closer.child->ended());
}
