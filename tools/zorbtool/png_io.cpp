/*
 * Turns pictures of palette indices into 8-bit indexed PNG files and back again, with libpng doing
 * the coding. Writing is a single pass: the palette is widened to 8-bit colours and stored with
 * the rows of indices as they stand. Reading takes three steps in a fixed order: decode_png fills
 * a DecodedPng, unpack_pixels makes one RGBA value per pixel of it and copies any raw indices, and
 * map_to_palette settles the final index or refuses the pixel. A libpng failure travels through a
 * PngFailure and a long jump, and leaves as a ToolError.
 */
#include "png_io.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sources.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// Components lie three to a colour, so colour 2 is read from entries 6, 7 and 8. The result is
// 8-bit, the same scale as a decoded PNG, which lets map_to_palette compare colours for equality.
Rgb palette_rgb(const Palette& palette, int i) {
  const auto& c = palette.components;
  return {dac_to_8bit(c[i * 3]), dac_to_8bit(c[i * 3 + 1]), dac_to_8bit(c[i * 3 + 2])};
}

struct FileHandle {
  std::FILE* file;
  ~FileHandle() {
    if (file) std::fclose(file);
  }
};

// libpng reports a failure by a jump back to the setjmp of the function that called it;
// every object with a destructor there is made before the setjmp.
struct PngFailure {
  char message[200] = "bad PNG";
};

// libpng requires that its error handler does not return. The text is copied, cut to 199
// characters if need be, because the jump abandons the libpng call that supplied it.
void png_failure(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "bad PNG");
  png_longjmp(png, 1);
}

// With no handler of its own, libpng would print warnings to stderr.
void png_warning_ignored(png_structp, png_const_charp) {}

using Rgba = std::array<uint8_t, 4>;

// A PNG as libpng hands it over: rows of indices when it is indexed without transparency
// (its own palette beside them), else rows of 8-bit RGBA.
struct DecodedPng {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<Rgb> index_colours;
  size_t row_bytes = 0;
  std::vector<uint8_t> raw;
  const uint8_t* row(int y) const { return raw.data() + row_bytes * size_t(y); }
};

// Runs inside decode_png's setjmp: nothing here may own a destructor.
void choose_transforms(png_structp png, png_infop info, DecodedPng& decoded) {
  if (decoded.indexed) {
    // Spreads 1-, 2- and 4-bit indices to one per byte, which unpack_pixels needs to read
    // row(y)[x].
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_colorp colours = nullptr;
    int count = 0;
    // The colours belong to libpng's info struct, so they are copied out before decode_png
    // destroys it. There may be fewer than 256.
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i)
      decoded.index_colours.push_back({colours[i].red, colours[i].green, colours[i].blue});
  } else {
    // Together these bring grey, RGB, 16-bit and transparent indexed files to four bytes a pixel,
    // the step of 4 that unpack_pixels relies on. The 0xFF alpha is added just where the file
    // brings none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  // Must follow the transform requests: from here png_get_rowbytes gives the size after them, so
  // an RGBA row of 10 pixels counts 40 bytes.
  png_read_update_info(png, info);
}

DecodedPng decode_png(const std::filesystem::path& path) {
  FileHandle in{std::fopen(path.c_str(), "rb")};
  if (!in.file) throw ToolError(path.string() + ": cannot open");
  PngFailure failure;
  DecodedPng decoded;
  std::vector<png_bytep> rows;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, png_failure, png_warning_ignored);
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first; a libpng failure comes back here with 1. The exception is raised from
  // this spot, after the structs are freed, and so does not have to unwind through libpng's C
  // frames.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw ToolError(path.string() + ": " + failure.message);
  }
  {
    png_init_io(png, in.file);
    png_read_info(png, info);
    decoded.width = int(png_get_image_width(png, info));
    decoded.height = int(png_get_image_height(png, info));
    decoded.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                      !png_get_valid(png, info, PNG_INFO_tRNS);
    choose_transforms(png, info, decoded);
    decoded.row_bytes = png_get_rowbytes(png, info);
    decoded.raw.resize(decoded.row_bytes * decoded.height);
    rows.resize(decoded.height);
    // These pointers reach into raw, which must not be resized until png_read_image has filled it.
    for (int y = 0; y < decoded.height; ++y) rows[y] = decoded.raw.data() + decoded.row_bytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return decoded;
}

// Every pixel's colour and opacity; an indexed picture's indices go into `picture` as they
// are, and an index past its palette counts as not opaque.
std::vector<Rgba> unpack_pixels(const DecodedPng& decoded, IndexedPicture& picture) {
  picture.width = decoded.width;
  picture.height = decoded.height;
  picture.pixels.resize(size_t(picture.width) * picture.height);
  std::vector<Rgba> rgba(picture.pixels.size());
  const auto& colours = decoded.index_colours;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      size_t i = size_t(y) * picture.width + x;
      if (decoded.indexed) {
        uint8_t index = decoded.row(y)[x];
        Rgb c = index < colours.size() ? colours[index] : Rgb{};
        picture.pixels[i] = index;
        // With 16 colours in the file, index 20 gets opacity 0, which makes map_to_palette refuse
        // the pixel.
        rgba[i] = {c[0], c[1], c[2], uint8_t(index < colours.size() ? 255 : 0)};
      } else {
        // Here picture.pixels stays 0 until map_to_palette assigns the index.
        const uint8_t* p = decoded.row(y) + 4 * x;
        rgba[i] = {p[0], p[1], p[2], p[3]};
      }
    }
  return rgba;
}

[[noreturn]] void refuse_pixel(const std::filesystem::path& path, int x, int y, const Rgba& pixel) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", pixel[0], pixel[1], pixel[2]);
  throw ToolError(path.string() + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                  ") has colour " + hex + (pixel[3] != 255 ? " and is not opaque" : "") +
                  ", which is not in the palette");
}

// An indexed pixel whose index shows its colour in the palette keeps it; any other takes
// the lowest index of its exact colour.
void map_to_palette(const std::filesystem::path& path, const Palette& palette, bool indexed,
                    const std::vector<Rgba>& rgba, IndexedPicture& picture) {
  std::map<Rgb, int> index_of;  // the lowest index of each palette colour
  // Counting down lets a lower index overwrite a higher one: if colours 5 and 9 are alike, 9 is
  // stored first and then replaced by 5.
  for (int i = 255; i >= 0; --i) index_of[palette_rgb(palette, i)] = i;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      size_t i = size_t(y) * picture.width + x;
      Rgb colour{rgba[i][0], rgba[i][1], rgba[i][2]};
      // Keeps duplicate colours apart in a round trip: with 5 and 9 alike, an indexed pixel of 9
      // stays 9, while the same colour from an RGB file becomes 5. The test compares colours, so a
      // file whose palette was reordered falls through to the lookup.
      if (indexed && rgba[i][3] == 255 && palette_rgb(palette, picture.pixels[i]) == colour)
        continue;
      auto found = index_of.find(colour);
      // A file written with colour_0_clear has transparency and is decoded as RGBA; its index 0
      // pixels arrive with opacity 0 and are refused here.
      if (rgba[i][3] != 255 || found == index_of.end()) refuse_pixel(path, x, y, rgba[i]);
      picture.pixels[i] = uint8_t(found->second);
    }
}

}  // namespace

void write_indexed_png(const std::filesystem::path& path, const IndexedPicture& picture,
                       const Palette& palette, bool colour_0_clear) {
  FileHandle out{std::fopen(path.c_str(), "wb")};
  if (!out.file) throw ToolError(path.string() + ": cannot write");
  PngFailure failure;
  std::array<png_color, 256> colours{};
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, png_failure, png_warning_ignored);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw ToolError(path.string() + ": " + failure.message);
  }
  {
    png_init_io(png, out.file);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    for (int i = 0; i < 256; ++i) {
      Rgb rgb = palette_rgb(palette, i);
      colours[i] = {rgb[0], rgb[1], rgb[2]};
    }
    png_set_PLTE(png, info, colours.data(), 256);
    png_byte clear = 0;
    // A transparency table of one entry covers index 0 alone; PNG treats the indices beyond the
    // table as opaque.
    if (colour_0_clear) png_set_tRNS(png, info, &clear, 1, nullptr);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
      png_write_row(png, picture.pixels.data() + size_t(y) * picture.width);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
}

IndexedPicture read_png_as_indices(const std::filesystem::path& path, const Palette& palette) {
  const DecodedPng decoded = decode_png(path);
  IndexedPicture picture;
  const std::vector<Rgba> rgba = unpack_pixels(decoded, picture);
  map_to_palette(path, palette, decoded.indexed, rgba, picture);
  return picture;
}
