#pragma once
// Records of plain data (a stepped routine's record, seam/step.h; the playfield's) saved
// field by field. A record lists its fields once, for both directions:
//
//   struct FadeOut {
//     enum class At : uint8_t { start, next_level, last = next_level } at{};
//     int16_t level = 0;
//     auto fields() { return std::tie(at, level); }
//     bool valid() const { return at <= At::last && level >= 0 && level <= 64; }
//   };
//   save_record(out, fade);  load_record(in, fade);
//
// Field by field, never the record's bytes, so padding is never written and a save, load
// and save again gives the same bytes. A field is a bool, an integer, an enumeration (kept as
// its underlying type, which must be fixed: `enum class`), a float or double, a std::array
// of these, a tuple of references to them, or a record itself. A record whose valid() is
// false after loading is refused, so a step function never meets a state it has no case for.
#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "seam/byte_stream.h"

template <class T>
concept SavedRecord = requires(T& record) {
  record.fields();
};

template <class T>
void save_value(ByteWriter& out, const T& value);
template <class T>
void load_value(ByteReader& in, T& value);

namespace record_bytes_detail {
template <class T>
struct is_std_array : std::false_type {};
template <class T, size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};
template <class T>
struct is_tuple : std::false_type {};
template <class... Ts>
struct is_tuple<std::tuple<Ts...>> : std::true_type {};
}  // namespace record_bytes_detail

template <class T>
void save_value(ByteWriter& out, const T& value) {
  using namespace record_bytes_detail;
  if constexpr (std::is_same_v<T, bool>) {
    out.boolean(value);
  } else if constexpr (std::is_enum_v<T>) {
    save_value(out, std::underlying_type_t<T>(value));
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(sizeof(T) <= 8);
    if constexpr (sizeof(T) == 1) out.u8(uint8_t(value));
    if constexpr (sizeof(T) == 2) out.u16(uint16_t(value));
    if constexpr (sizeof(T) == 4) out.u32(uint32_t(value));
    if constexpr (sizeof(T) == 8) out.u64(uint64_t(value));
  } else if constexpr (std::is_same_v<T, float>) {
    out.f32(value);
  } else if constexpr (std::is_same_v<T, double>) {
    out.f64(value);
  } else if constexpr (is_std_array<T>::value) {
    for (const auto& element : value) save_value(out, element);
  } else if constexpr (is_tuple<T>::value) {
    std::apply([&](const auto&... field) { (save_value(out, field), ...); }, value);
  } else if constexpr (SavedRecord<T>) {
    // fields() hands out references for both directions; saving only reads through them.
    save_value(out, const_cast<T&>(value).fields());
  } else {
    static_assert(!sizeof(T), "not a field a record can save");
  }
}

template <class T>
void load_value(ByteReader& in, T& value) {
  using namespace record_bytes_detail;
  if constexpr (std::is_same_v<T, bool>) {
    value = in.boolean();
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    load_value(in, raw);
    value = T(raw);
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(sizeof(T) <= 8);
    if constexpr (sizeof(T) == 1) value = T(in.u8());
    if constexpr (sizeof(T) == 2) value = T(in.u16());
    if constexpr (sizeof(T) == 4) value = T(in.u32());
    if constexpr (sizeof(T) == 8) value = T(in.u64());
  } else if constexpr (std::is_same_v<T, float>) {
    value = in.f32();
  } else if constexpr (std::is_same_v<T, double>) {
    value = in.f64();
  } else if constexpr (is_std_array<T>::value) {
    for (auto& element : value) load_value(in, element);
  } else if constexpr (is_tuple<T>::value) {
    std::apply([&](auto&... field) { (load_value(in, field), ...); }, value);
  } else if constexpr (SavedRecord<T>) {
    auto fields = value.fields();
    load_value(in, fields);
    if constexpr (requires { value.valid(); }) {
      if (!value.valid()) throw BlobRefused("the saved machine holds a record no routine can take");
    }
  } else {
    static_assert(!sizeof(T), "not a field a record can load");
  }
}

template <SavedRecord T>
void save_record(ByteWriter& out, const T& record) {
  save_value(out, record);
}

// Reads into a copy, so a refused record leaves `record` as it was.
template <SavedRecord T>
void load_record(ByteReader& in, T& record) {
  T loaded = record;
  load_value(in, loaded);
  record = loaded;
}
