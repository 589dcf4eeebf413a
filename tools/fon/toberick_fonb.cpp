// toberick-fonb: builds the game's font file from the DejaVu Sans outline fonts.
//   toberick-fonb --regular DejaVuSans.ttf --bold DejaVuSans-Bold.ttf -o TOBERICK.FON
// The output depends only on the two font files and the FreeType version: no time stamps.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fon/ne_writer.h"
#include "rasterise.h"

namespace {

enum class Style { kRegular, kBold };

struct FontChoice {
  Style style;
  int pixels_per_em;
};

// In slot order. The game draws its surprise messages with slot 4 (two lines of up to about 42
// characters from x = 108 in a window about 410 pixels wide) and the winner's line with slot 5
// ("CONGRATULATIONS  " + a name of up to 15 characters + ".  You're the winner!" from x = 10 on
// a 640-pixel screen); docs/font.md gives the measurements behind these sizes.
constexpr FontChoice kFonts[] = {
    {Style::kRegular, 11}, {Style::kRegular, 14},
    {Style::kBold, 12},    {Style::kBold, 16},  // surprise messages: 19 pixels high
    {Style::kBold, 15},                         // winner's line: 18 pixels high
    {Style::kBold, 20},
};

int Usage() {
  std::fprintf(stderr, "usage: toberick-fonb --regular FILE.ttf --bold FILE.ttf -o OUT.FON\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string regular, bold, out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--regular") {
      regular = argv[++i];
    } else if (arg == "--bold") {
      bold = argv[++i];
    } else if (arg == "-o") {
      out = argv[++i];
    } else {
      return Usage();
    }
  }
  if (regular.empty() || bold.empty() || out.empty()) return Usage();

  try {
    std::vector<tob::fontmini::RasterFont> fonts;
    std::string sizes;
    for (const FontChoice& choice : kFonts) {
      const bool is_bold = choice.style == Style::kBold;
      fonts.push_back(tob::fonb::Rasterise(
          {is_bold ? bold : regular, choice.pixels_per_em, is_bold ? 700 : 400}));
      if (is_bold) fonts.back().face_name += " Bold";
      sizes += (sizes.empty() ? "" : ",") + std::to_string(fonts.back().points);
    }
    const std::vector<uint8_t> file =
        tob::fontmini::BuildFontFile("TOBERICK", "FONTRES 100,96,96 : DejaVu Sans " + sizes, fonts);
    std::ofstream stream(out, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(file.data()),
                 static_cast<std::streamsize>(file.size()));
    stream.close();
    if (!stream) throw std::runtime_error(out + ": cannot be written");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toberick-fonb: %s\n", e.what());
    return 1;
  }
  return 0;
}
