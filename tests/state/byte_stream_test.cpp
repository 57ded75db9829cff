// The byte writer and reader, and records saved field by field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "seam/byte_stream.h"
#include "seam/record_bytes.h"

namespace {

// Hands back the refusal's text so that a case can be checked as a string, "" meaning that nothing
// was refused. BlobRefused alone is caught: another exception goes on out of here and fails the
// test.
std::string refusal_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const BlobRefused& refused) {
    return refused.what();
  }
  return "";
}

TEST(ByteStream, ValuesComeBackLittleEndianAndExact) {
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  out.u16(0x1234);
  out.i32(-2);
  out.u64(0x0102030405060708ull);
  out.f32(-0.0f);
  out.f64(std::numeric_limits<double>::denorm_min());
  out.boolean(true);
  const int16_t words[] = {-1, 0x0201};
  out.words(words);
  out.text("ab");
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6)),
            (std::vector<uint8_t>{0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF}));
  // Offset 6 is past the two bytes of the u16 and the four of the i32, where the u64 starts.
  EXPECT_EQ(bytes[6], 0x08);  // the low byte first

  ByteReader in(bytes);
  EXPECT_EQ(in.u16(), 0x1234);
  EXPECT_EQ(in.i32(), -2);
  EXPECT_EQ(in.u64(), 0x0102030405060708ull);
  const float zero = in.f32();
  // -0.0 equals 0 in a comparison, so the sign bit is needed to tell that the exact bits came
  // back.
  EXPECT_TRUE(zero == 0 && std::signbit(zero));
  EXPECT_EQ(in.f64(), std::numeric_limits<double>::denorm_min());
  EXPECT_TRUE(in.boolean());
  int16_t back[2] = {};
  in.words(back);
  EXPECT_EQ(back[0], -1);
  EXPECT_EQ(back[1], 0x0201);
  // The argument is the longest text allowed, and "ab" just fits it.
  EXPECT_EQ(in.text(2), "ab");
  EXPECT_EQ(in.remaining(), 0u);
  in.expect_end();
}

// Every read that would pass the end, and every value out of its range, is refused.
TEST(ByteStream, ReadsBeyondTheEndOrOutOfRangeAreRefused) {
  // Read as a flag it is 2, neither false nor true, and it is one byte short of a u32, of four
  // bytes and of two words.
  const std::vector<uint8_t> three = {2, 0, 0};
  // A text is its length in four bytes and then its characters. This one claims 5 and holds one,
  // so a limit of 4 refuses the length itself, and a limit of 100 leaves the lack of bytes to be
  // noticed.
  const std::vector<uint8_t> text = {5, 0, 0, 0, 'a'};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::function<void(ByteReader&)> read;
  };
  const std::vector<Case> cases = {
      {"u32 of three bytes", three, [](ByteReader& in) { in.u32(); }},
      {"u64 of three bytes", three, [](ByteReader& in) { in.u64(); }},
      {"a flag of 2", three, [](ByteReader& in) { in.boolean(); }},
      {"a text longer than allowed", text, [](ByteReader& in) { in.text(4); }},
      {"a text longer than the bytes", text, [](ByteReader& in) { in.text(100); }},
      {"a number out of its range", {9, 0, 0, 0}, [](ByteReader& in) { in.i32_within(0, 8); }},
      {"bytes past the end", three, [](ByteReader& in) { in.bytes(4); }},
      {"words past the end", three,
       [](ByteReader& in) {
         int16_t w[2];
         in.words(w);
       }},
      {"a section's length past the end",
       {'A', 'B', 'C', 'D', 9, 0, 0, 0, 1},
       [](ByteReader& in) { in.section(section_tag("ABCD")); }},
      {"another section's tag",
       {'A', 'B', 'C', 'E', 0, 0, 0, 0},
       [](ByteReader& in) { in.section(section_tag("ABCD")); }},
      {"bytes left over", three,
       [](ByteReader& in) {
         in.u8();
         in.expect_end();
       }},
  };
  for (const Case& c : cases) {
    // A reader for each case, so that the place where one read stopped has no bearing on the next.
    ByteReader in(c.bytes);
    EXPECT_NE(refusal_of([&] { c.read(in); }), "") << c.what;
  }
}

TEST(ByteStream, SectionsCarryTheirLength) {
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  // The tag and the length stand before contents that are not written yet, so the mark has to be
  // kept for end_section, which closes the section it belongs to.
  const size_t mark = out.begin_section(section_tag("ONE "));
  out.u16(7);
  out.text("xyz");
  out.end_section(mark);
  out.u8(42);

  ByteReader in(bytes);
  ByteReader part = in.section(section_tag("ONE "));
  // Two bytes of the number, four of the text's length and three letters: the 42 written after
  // end_section is not among them.
  EXPECT_EQ(part.remaining(), 2u + 4u + 3u);
  EXPECT_EQ(part.u16(), 7);
  // Reads inside a section stop at its end, not at the end of the whole.
  EXPECT_NE(refusal_of([&] { part.text(100) + std::to_string(part.u8()); }), "");
  // Taking the section moved the outer reader past all of it, however little of `part` was read.
  EXPECT_EQ(in.u8(), 42);
}

// A record in the shape that save_record and load_record work on: fields() gives what is saved and
// in what order, and valid() decides whether loaded values are accepted.
struct Stepper {
  enum class At : uint8_t { start, waiting, last = waiting };
  At at = At::start;
  int32_t count = 0;  // the record has padding after `at`
  double until_s = 0;
  std::array<int16_t, 3> marks{};
  bool flag = false;
  // A tie of references, so the one list serves both to read the fields and to fill them. Its
  // order is the order of the bytes.
  auto fields() { return std::tie(at, count, until_s, marks, flag); }
  bool valid() const { return at <= At::last && count >= 0; }
};

TEST(RecordBytes, FieldsAreSavedWithoutPaddingAndComeBack) {
  Stepper a;
  a.at = Stepper::At::waiting;
  a.count = 300;
  a.until_s = 1.25;
  a.marks = {-1, 2, -3};
  a.flag = true;
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  save_record(out, a);
  EXPECT_EQ(bytes.size(), 1u + 4u + 8u + 6u + 1u);  // the fields alone
  // 300 is 0x12C, so its low byte 0x2C comes straight after the single byte of `at`, with no
  // padding between.
  EXPECT_EQ(bytes[1], 300 & 0xFF);

  Stepper b;
  ByteReader in(bytes);
  load_record(in, b);
  EXPECT_EQ(b.at, Stepper::At::waiting);
  EXPECT_EQ(b.count, 300);
  EXPECT_EQ(b.until_s, 1.25);
  EXPECT_EQ(b.marks, a.marks);
  EXPECT_TRUE(b.flag);
}

TEST(RecordBytes, AnInvalidRecordIsRefusedAndLeftAsItWas) {
  Stepper bad;
  bad.count = 5;
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  save_record(out, bad);
  // The first byte is `at`, whose last value is 1, so valid() is false for 7.
  bytes[0] = 7;  // no such place in the routine

  Stepper kept;
  // Unlike the 5 in the blob, so a load that wrote its fields before checking them would show.
  kept.count = 11;
  ByteReader in(bytes);
  EXPECT_NE(refusal_of([&] { load_record(in, kept); }), "");
  EXPECT_EQ(kept.count, 11);
  EXPECT_EQ(kept.at, Stepper::At::start);
}

TEST(BlobDigest, EveryByteAndTheLengthCount) {
  std::vector<uint8_t> bytes(1000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  const uint64_t whole = blob_digest(bytes);
  // Both ends, the middle, and the two sides of a 32-byte boundary.
  for (size_t i : {size_t(0), size_t(31), size_t(32), size_t(500), size_t(999)}) {
    auto changed = bytes;
    changed[i] ^= 1;
    EXPECT_NE(blob_digest(changed), whole) << i;
  }
  auto longer = bytes;
  // An added zero changes no sum of the bytes, so the length itself has to count.
  longer.push_back(0);
  EXPECT_NE(blob_digest(longer), whole);
  EXPECT_NE(blob_digest(std::span(bytes).first(999)), whole);
}

}  // namespace
