#pragma once
// The farewell text after Esc, on the text screen, until a key.
#include <cstdint>

#include "seam/record_check.h"
#include "seam/step.h"
#include "services/keys.h"

class Pc;

struct Farewell {
  enum class At : uint8_t { text, key_wait, left } at = At::text;
  KeyWait key;
  bool valid(RecordCheck& check) const { return check.that(at <= At::left, "the farewell"); }
};
Step step(Pc& pc, Farewell& farewell);
