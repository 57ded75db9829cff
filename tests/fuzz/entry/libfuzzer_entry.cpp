// libFuzzer's entry for one target, chosen when this file is compiled (ZORB_FUZZ_TARGET).
#include <cstdlib>

#include "fuzz/fuzz_targets.h"

#define ZORB_STRINGIFY2(x) #x
#define ZORB_STRINGIFY(x) ZORB_STRINGIFY2(x)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzTarget target = fuzz_target_named(ZORB_STRINGIFY(ZORB_FUZZ_TARGET));
  if (!target) std::abort();
  return target(data, size);
}
