#pragma once
// The fuzz targets: each takes arbitrary bytes and must end normally or with an error
// report (a ProgramError), never crash, hang or touch memory it does not own. libFuzzer
// drives them in a clang build; the normal suite replays the kept corpus through them.
#include <cstddef>
#include <cstdint>
#include <string_view>

int fuzz_image_loader(const uint8_t* data, size_t size);
int fuzz_hall_of_fame(const uint8_t* data, size_t size);
int fuzz_music(const uint8_t* data, size_t size);
int fuzz_parse_number(const uint8_t* data, size_t size);
int fuzz_script(const uint8_t* data, size_t size);
int fuzz_checksum(const uint8_t* data, size_t size);
// The first byte's low bits: 0 loads the rest as a whole blob; 1 seals the rest as a blob's
// sections (this build's header before, the digest after), so the fuzzer reaches the parts;
// 2 or 3 changes bytes of a played game's real save and seals it again, so that the checks of
// every part are met with one field wrong, and runs a machine that takes it on.
int fuzz_machine_blob(const uint8_t* data, size_t size);
int fuzz_recording(const uint8_t* data, size_t size);
// Two bytes of the size to inflate to, then a zlib stream: the two coders agree on what
// they both inflate.
int fuzz_recording_inflate(const uint8_t* data, size_t size);

using FuzzTarget = int (*)(const uint8_t*, size_t);
// The target of a name ("image_loader", ...), or nullptr.
FuzzTarget fuzz_target_named(std::string_view name);
