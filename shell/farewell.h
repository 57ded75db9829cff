#pragma once
// The farewell text after Esc, on the text screen, until a key.
#include <cstdint>

#include "seam/step.h"
#include "services/keys.h"

class Pc;

struct Farewell {
  enum class At : uint8_t { text, key_wait, left } at = At::text;
  KeyWait key;
};
Step step(Pc& pc, Farewell& farewell);
void farewell_screen(Pc& pc);
