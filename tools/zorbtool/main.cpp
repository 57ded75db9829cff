// zorbtool: builds the support files from data/, moves image sets to and from PNG sprite
// sheets, sums files as tallyr does and draws the README pictures.
#include <cstdio>
#include <cstring>
#include <exception>

#include "commands.h"
#include "host/info_options.h"

namespace {

// Goes to stderr when the command is absent or unknown, and is handed to answer_info_option for
// its own answers.
const char* const usage =
    "usage:\n"
    "  zorbtool build DATA_DIR OUT_DIR\n"
    "      writes default.pal, zorbalon.fnt, zorbalon.img and VINTO.IMG from the sources\n"
    "  zorbtool export-png [--palette FILE.pal] SET.img SHEET.png\n"
    "  zorbtool import-png [--palette FILE.pal] [--size WxH] SHEET.png SET.img\n"
    "      a sprite sheet of 9 x 5 cells in a 1-pixel grid; the palette is default.pal beside\n"
    "      the set unless --palette names one\n"
    "  zorbtool sum FILE...\n"
    "      tallyr's checksum of each file, in order, sharing one block buffer\n"
    "  zorbtool sum --table NAME=FILE...\n"
    "      the same sums as tallyr's built-in table: each name with its sum; stops at a\n"
    "      missing file\n"
    "  zorbtool preview GAME_DIR OUT_DIR\n"
    "      pictures of both image sets and a line of each font\n"
    "  zorbtool icon SET.img SIZE ICON.png\n"
    "      the desktop icon: the set's first invader on a clear square of SIZE pixels\n"
    "  zorbtool --version | --help\n";

}  // namespace

int main(int argc, char** argv) {
  // Comes before the dispatch because no branch below knows --version or --help; an empty result
  // means there was no such option to answer, and the run goes on.
  if (auto status = answer_info_option(argc, argv, "zorbtool", usage)) return *status;
  if (argc < 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  // argc is at least 2 here, so argv + 2 is at most the end of the words; a command given alone
  // gets an empty list.
  Arguments arguments(argv + 2, argv + argc);
  const char* command = argv[1];
  // Commands report bad input by throwing. The catch turns that into one line on stderr and status
  // 1, which keeps it apart from status 2 for a command line that names no known command.
  try {
    if (std::strcmp(command, "build") == 0) return build_command(arguments);
    if (std::strcmp(command, "export-png") == 0) return export_png_command(arguments);
    if (std::strcmp(command, "import-png") == 0) return import_png_command(arguments);
    if (std::strcmp(command, "sum") == 0) return sum_command(arguments);
    if (std::strcmp(command, "preview") == 0) return preview_command(arguments);
    if (std::strcmp(command, "icon") == 0) return icon_command(arguments);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorbtool %s: %s\n", command, error.what());
    return 1;
  }
  // Reached only when no name matched, as every match returns its command's status.
  std::fputs(usage, stderr);
  return 2;
}
