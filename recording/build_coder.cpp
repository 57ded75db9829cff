// zlib's library where the build links it; else stb's coder, which needs no library.
#include "recording/recording_coder.h"

const RecordingCoder& build_coder() {
#ifdef ZORB_RECORDING_WITH_ZLIB
  return zlib_coder();
#else
  return stb_coder();
#endif
}
