// zorbtool from the outside: sums, and image sets through PNG sprite sheets and back.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "checker/checksum.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// The status is what pclose returns, a wait status and not the bare exit code. Zero still means a
// normal exit with code 0, so tests compare it with zero and nothing else.
struct ToolRun {
  int status = 0;
  std::string output;  // stdout and stderr together
};

// ZORBTOOL, else the build's own, beside the game folder.
std::string tool_path() {
  if (const char* tool = std::getenv("ZORBTOOL")) return tool;
  return (game_dir().parent_path() / "tools" / "zorbtool").string();
}

// The command goes through the shell, which splits the arguments at spaces, so paths passed in
// must not contain any. Output is read to its end before pclose, so the tool can't stall on a full
// pipe or lose its last lines.
ToolRun zorbtool(const std::string& arguments) {
  std::string command = tool_path() + " " + arguments + " 2>&1";
  ToolRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

// A file that can't be opened gives an empty string, so callers check the tool's status before
// comparing contents.
std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Three bytes a pixel, row after row with no padding between rows.
struct RgbImage {
  png_uint_32 width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Choosing PNG_FORMAT_RGB between the two libpng calls makes it expand a palette image to plain
// RGB, and PNG_IMAGE_SIZE depends on that choice, so the format must be set before the buffer is
// sized. The checks are EXPECT because ASSERT can't be used in a function that returns a value.
RgbImage read_rgb(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGB;
  RgbImage out{image.width, image.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr));
  return out;
}

// A failed ASSERT here leaves only this helper; the calling test carries on.
void write_rgb(const fs::path& path, const RgbImage& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr));
}

// A private copy of the game folder for one test, removed with its contents when the test ends.
// The / operator returns a string and binds tighter than +, so commands can be written as "sum " +
// f / "name".
struct Folder {
  fs::path dir =
      fs::temp_directory_path() / ("zorb-tool-" + std::to_string(std::random_device{}()));
  Folder() {
    fs::create_directories(dir);
    copy_game_folder(dir);
  }
  ~Folder() { fs::remove_all(dir); }
  std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

}  // namespace

TEST(ZorbtoolSum, PrintsTheCheckersSumsInOrderPlainOrAsTheTable) {
  Folder f;
  std::vector<std::string> files = {f / "VINTO.IMG", f / "default.pal", f / "zorbalon.fnt"};
  // The sums must come from one call with the files in the tool's order: the checksum buffer is
  // shared, so a file's sum can depend on the file before it.
  std::vector<int32_t> sums = checksum_files(files);
  std::string plain, table;
  const char* names[] = {"VINTO.IMG", "DEFAULT.PAL", "ZORBALON.FNT"};
  for (size_t i = 0; i < sums.size(); ++i) {
    plain += std::to_string(sums[i]) + "\n";
    // A table line carries the NAME given before the equals sign, whatever the case of the file's
    // own name.
    table += std::string("  {\"") + names[i] + "\", " + std::to_string(sums[i]) + "},\n";
  }
  std::string list = files[0] + " " + files[1] + " " + files[2];
  ToolRun run = zorbtool("sum " + list);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, plain);
  std::string pairs = std::string(names[0]) + "=" + files[0] + " " + names[1] + "=" + files[1] +
                      " " + names[2] + "=" + files[2];
  EXPECT_EQ(zorbtool("sum --table " + pairs).output, table);
  EXPECT_NE(zorbtool("sum " + f / "missing").status, 0);
}

TEST(ZorbtoolSum, TableStopsAtAMissingFileAndNamesIt) {
  // A file left out must stop the build, never shift the other sums into its place.
  Folder f;
  // The first case has a good file before the one with an empty path, so it also shows that no
  // partial table comes out ahead of the error.
  const std::pair<std::string, std::string> cases[] = {
      {"DEFAULT.PAL=" + f / "default.pal" + " ZORBALON.EXE= VINTO.IMG=" + f / "VINTO.IMG",
       "ZORBALON.EXE: this build makes no such file"},
      {"VINTO.IMG=" + f / "gone.img", "VINTO.IMG: " + f / "gone.img" + " is missing"},
      {"VINTO.IMG=" + f / "", "VINTO.IMG: " + f / "" + " is missing"},  // a folder is no file
      {f / "VINTO.IMG", "expected NAME=FILE"},
  };
  for (const auto& [arguments, message] : cases) {
    ToolRun run = zorbtool("sum --table " + arguments);
    EXPECT_NE(run.status, 0) << arguments;
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    // Each table line ends in "},", so finding none means no entry was printed.
    EXPECT_EQ(run.output.find("},"), std::string::npos) << "no table printed: " << run.output;
  }
}

TEST(ZorbtoolSheets, ExportThenImportGivesTheSameBytes) {
  Folder f;
  for (std::string set : {"zorbalon.img", "VINTO.IMG"}) {
    ASSERT_EQ(zorbtool("export-png " + f / set + " " + f / "sheet.png").status, 0) << set;
    RgbImage sheet = read_rgb(f / "sheet.png");
    // A cell is 21 x 15 pixels including one grid line, and a last grid line closes each side: 9 *
    // 21 + 1 = 190 wide and 5 * 15 + 1 = 76 high.
    EXPECT_EQ(sheet.width, 9u * 21 + 1);
    EXPECT_EQ(sheet.height, 5u * 15 + 1);
    ToolRun run = zorbtool("import-png " + f / "sheet.png " + f / "again.img");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(bytes_of(f / "again.img"), bytes_of(f / set)) << set;
    // The same sheet saved as plain RGB, as a paint program might, maps back too.
    write_rgb(f / "rgb.png", sheet);
    ASSERT_EQ(
        zorbtool("import-png --palette " + f / "default.pal " + f / "rgb.png " + f / "rgb.img")
            .status,
        0);
    EXPECT_EQ(bytes_of(f / "rgb.img"), bytes_of(f / set)) << set;
  }
}

TEST(ZorbtoolSheets, ImportRefusesStrayColoursAndWrongSizesSayingWhere) {
  Folder f;
  ASSERT_EQ(zorbtool("export-png " + f / "zorbalon.img " + f / "sheet.png").status, 0);
  RgbImage good = read_rgb(f / "sheet.png");
  // Gives the first of the pixel's three bytes. In the 190-pixel sheet, (30, 20) is at 3 * (20 *
  // 190 + 30) = 11490.
  auto pixel = [](RgbImage& image, int x, int y) {
    return image.rgb.data() + 3 * (size_t(y) * image.width + x);
  };

  RgbImage stray = good;
  pixel(stray, 30, 20)[0] = 1, pixel(stray, 30, 20)[1] = 2, pixel(stray, 30, 20)[2] = 3;
  write_rgb(f / "stray.png", stray);

  RgbImage over_grid = good;  // a sprite painted one column into the grid beside it
  // Vertical grid lines lie at x = 0, 21, 42 and so on, so sprite 1 fills columns 22 to 41. The
  // copied pixel at x = 30 is inside it, and x = 42 is the line on its right.
  std::copy_n(pixel(good, 30, 8), 3, pixel(over_grid, 42, 5));
  write_rgb(f / "grid.png", over_grid);

  RgbImage wide = good;  // one column too many
  wide.width += 1;
  // The larger buffer is filled afresh, since the old rows would no longer line up with a width of
  // 191. The size alone must cause the refusal.
  wide.rgb.assign(size_t(wide.width) * wide.height * 3, 0);
  write_rgb(f / "wide.png", wide);

  struct Case {
    const char* file;
    const char* says;
  } cases[] = {
      {"stray.png", "pixel (30, 20) has colour #010203, which is not in the palette"},
      {"grid.png", "pixel (42, 5) lies on the grid next to sprite 1"},
      {"wide.png", "the sheet is 191 x 76 pixels"},
  };
  // A palette colour on the grid must be a real sprite colour for the grid case to mean anything.
  ASSERT_NE(std::vector<uint8_t>(pixel(over_grid, 42, 5), pixel(over_grid, 42, 5) + 3),
            std::vector<uint8_t>(pixel(good, 42, 5), pixel(good, 42, 5) + 3));
  for (const Case& c : cases) {
    ToolRun run =
        zorbtool("import-png --palette " + f / "default.pal " + f / c.file + " " + f / "out.img");
    EXPECT_NE(run.status, 0) << c.file;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.file << ": " << run.output;
    // A refused import must leave no output behind. The cases share one folder, so a file written
    // by one would also fail those after it.
    EXPECT_FALSE(fs::exists(f / "out.img")) << c.file;
  }
}

TEST(ZorbtoolPreview, DrawsBothSetsAndBothFontsFromTheGameFolder) {
  Folder f;
  fs::path out = f.dir / "pictures";
  ToolRun run = zorbtool("preview " + f.dir.string() + " " + out.string());
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* name : {"zorbalon-img.png", "vinto-img.png", "font-5x7.png", "font-8x8.png"}) {
    RgbImage picture = read_rgb(out / name);
    EXPECT_GT(picture.width, 300u) << name;
    // One non-zero byte is enough to tell a drawn picture from an all-black one.
    EXPECT_TRUE(std::any_of(picture.rgb.begin(), picture.rgb.end(), [](uint8_t c) {
      return c != 0;
    })) << name;
  }
  // The two sets look different.
  EXPECT_NE(read_rgb(out / "zorbalon-img.png").rgb, read_rgb(out / "vinto-img.png").rgb);
  EXPECT_NE(zorbtool("preview " + (f.dir / "nowhere").string() + " " + out.string()).status, 0);
}

TEST(ZorbtoolBuild, NamesTheSourceLineOfAFault) {
  const char* data = std::getenv("ZORB_DATA_DIR");
  // Without ZORB_DATA_DIR the sources are looked for two levels above the game folder: from
  // build/game up to build, then up to the folder that holds data.
  fs::path source = data ? fs::path(data) : game_dir().parent_path().parent_path() / "data";
  struct Case {
    const char* file;
    const char* line;         // a line of the shipped source...
    const char* replacement;  // ...changed into a fault
    const char* says;
  } cases[] = {
      {"palette.txt", "0: 0 0 0", "0: 0 0 64", "palette.txt:8: components run from 0 to 63"},
      {"palette.txt", "0: 0 0 0", "0: 0 0 40", "entries 0 and 1 have the same colour"},
      {"font5x7.txt", "char i\n#....\n.....", "char i\n.#...\n.....",
       "\"i\" may use columns 0 to 0 only"},
      {"vinto-set.txt", "colour . 0", "colour . 300", "expected \"colour C N\""},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so one fault can't show up in the next.
    Folder f;
    fs::copy(source, f.dir / "data");
    fs::path file = f.dir / "data" / c.file;
    std::string text = bytes_of(file);
    size_t at = text.find(c.line);
    // If the shipped source changes and the searched text is gone, the case stops here instead of
    // building unbroken data.
    ASSERT_NE(at, std::string::npos) << c.file;
    text.replace(at, std::strlen(c.line), c.replacement);
    // The temporary stream closes at the end of this statement, so the changed file is complete
    // before the tool reads it.
    std::ofstream(file, std::ios::binary) << text;
    ToolRun run = zorbtool("build " + f / "data" + " " + f / "out");
    EXPECT_NE(run.status, 0) << c.says;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}
