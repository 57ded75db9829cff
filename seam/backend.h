#pragma once
// The seam between the virtual PC and the real machine. A backend keeps the machine's
// time as whoever steps the machine moves it; the rest of the program never knows which
// one it runs on.
#include <cstdint>
#include <string_view>

class Backend {
 public:
  virtual ~Backend() = default;
  // Seconds since the machine was switched on, as the stepper has moved them.
  virtual double now_s() = 0;
  // The machine time the host's clock has come to: where a sound device plays. The same as
  // now_s() for a backend whose clock is the host's or virtual; the window's runs ahead of
  // the machine between its steps. Safe to call from another thread where it is overridden.
  virtual double paced_now_s() { return now_s(); }
  // Time of day at power-on, seconds since midnight, and the date.
  virtual double start_time_of_day_s() = 0;
  struct Date {
    int year = 1995, month = 12, day = 11;
  };
  virtual Date start_date() = 0;
  // A saved machine taken up again: from here the clock reads now_s, `refreshes` refreshes
  // have passed, and the machine was switched on at that time of day and date. False, with
  // nothing changed, where this backend's clock cannot be set.
  virtual bool resume_clock(double /*now_s*/, uint64_t /*refreshes*/,
                            double /*start_time_of_day_s*/, Date /*date*/) {
    return false;
  }
  // Whether a program the machine runs gets virtual time by the key-wait handshake
  // (key_wait_handshake.h) rather than by the host clock.
  virtual bool children_on_virtual_time() { return false; }
  // Host seconds such a program may run without a word of the handshake: before its hello,
  // and from one wait for a key to the next.
  virtual double child_quiet_limit_s() { return 10.0; }
  // Such a program broke off the handshake (`problem` says how, `program` is its file): it
  // can only go on by the host clock, and the run may then not repeat. A backend that will
  // not have that throws; when this returns, the program goes on by the host clock.
  virtual void child_on_host_clock(std::string_view /*program*/, std::string_view /*problem*/) {}
};
