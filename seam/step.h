#pragma once
// A routine that has to wait (a delay, a fade, a key wait, a screen's loop) is written as a
// small record of plain data, saying where it stands and what it waits on, and a step
// function that runs until it must wait and returns when it wants to go on. Its caller
// resumes it at that machine time. Nothing of where a run stands lives on the C++ stack
// between two steps, so the machine can be stepped a refresh at a time and saved.
//
//   struct FadeOut { enum class At : uint8_t { start, next_level } at{}; int level = 0; };
//   Step step(Pc& pc, FadeOut& s) {
//     switch (s.at) {
//       case FadeOut::At::start: ...; s.at = FadeOut::At::next_level; return Step::until(t);
//       case FadeOut::At::next_level: ...; return Step::finished();
//     }
//   }
//
// Records hold no pointer, reference, handle or std::function: they are saved as bytes.
#include <cstdint>

class [[nodiscard]] Step {
 public:
  static constexpr Step finished() { return Step(true, 0.0); }
  // Go on at machine time t_s (at once when it has passed).
  static constexpr Step until(double t_s) { return Step(false, t_s); }

  constexpr bool done() const { return done_; }
  constexpr double until_s() const { return until_s_; }

 private:
  constexpr Step(bool done, double until_s) : done_(done), until_s_(until_s) {}
  bool done_;
  double until_s_;
};
