// toberick-icons: the program's icon in the sizes a desktop asks for, drawn from the title art
// of the game's own drawing file: the crown on the title window, cut square as the player sees it
// (the 640 x 350 page is shown at 4:3, so a page pixel is 480/350 times as tall as wide).
//   toberick-icons TOBERICK.DWG OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE/apps/toberick.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "artplot/drawing_library.h"
#include "artplot/plotter.h"
#include "game/game_state.h"
#include "platform/headless/headless_host.h"
#include "platform/screenshot/png_writer.h"

namespace {

// The title window's crown, with a margin of the window's black ground: 176 x 128 page pixels
// show as a square.
constexpr int kCropX = 227, kCropY = 124, kCropW = 176, kCropH = 128;
constexpr int kTitleEntries = 3;  // the board, the window frame, the title art
constexpr int kSamples = 8;       // per output pixel and direction

// Each output pixel is the average of kSamples x kSamples points spread over its share of the
// cut: smooth at small sizes, and at large sizes the page pixels stay crisp blocks.
std::vector<uint32_t> Scale(const std::vector<uint32_t>& page, int size) {
  std::vector<uint32_t> out(static_cast<std::size_t>(size) * size);
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      unsigned r = 0, g = 0, b = 0;
      for (int j = 0; j < kSamples; ++j) {
        const int sy = kCropY + static_cast<int>((oy + (j + 0.5) / kSamples) * kCropH / size);
        for (int i = 0; i < kSamples; ++i) {
          const int sx = kCropX + static_cast<int>((ox + (i + 0.5) / kSamples) * kCropW / size);
          const uint32_t c = page[static_cast<std::size_t>(sy) * tob::kScreenWidth + sx];
          r += (c >> 16) & 0xFF;
          g += (c >> 8) & 0xFF;
          b += c & 0xFF;
        }
      }
      constexpr unsigned n = kSamples * kSamples;
      out[static_cast<std::size_t>(oy) * size + ox] =
          ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | (b + n / 2) / n;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: toberick-icons TOBERICK.DWG OUT_DIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path dwg = argv[1];
  const std::filesystem::path out_dir = argv[2];

  tob::MachineOptions options = tob::HeadlessOptions();
  options.folder = dwg.has_parent_path() ? dwg.parent_path() : std::filesystem::path(".");
  tob::HeadlessMachine headless(options);
  tob::Machine& machine = headless.machine;
  tob::artplot::Plotter plotter;
  std::vector<tob::artplot::LoadedEntry> entries;
  try {
    tob::FieldReader reader(machine.files(), dwg.filename().string());
    entries = tob::artplot::ReadEveryEntry(reader, plotter.defaults);
  } catch (const tob::MachineError& e) {
    std::fprintf(stderr, "toberick-icons: %s: %s\n", dwg.c_str(), e.what());
    return 1;
  }
  if (entries.size() < kTitleEntries) {
    std::fprintf(stderr, "toberick-icons: %s has no title art\n", dwg.c_str());
    return 1;
  }
  tob::Screen& screen = machine.screen();
  screen.SetGraphicsMode(0, 0);
  screen.LoadPalette(tob::game::kGamePalette.data());
  int16_t error_code = 0;
  for (int n = 0; n < kTitleEntries; ++n) {
    int16_t first = 0;
    int16_t last = entries[n].header.count;
    tob::artplot::PlotDrawing(machine, plotter, first, last, entries[n].records, error_code);
  }
  std::vector<uint32_t> page(static_cast<std::size_t>(tob::kScreenWidth) * tob::kScreenHeight);
  screen.RenderRgb(page.data(), false);

  for (int a = 3; a < argc; ++a) {
    const int size = std::atoi(argv[a]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "toberick-icons: size '%s' is not 8..1024\n", argv[a]);
      return 2;
    }
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = out_dir / dim / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    if (ec ||
        !tob::WritePng(folder / "toberick.png", Scale(page, size).data(), size, size, error)) {
      std::fprintf(stderr, "toberick-icons: %s: %s\n", folder.c_str(),
                   ec ? ec.message().c_str() : error.c_str());
      return 1;
    }
  }
  return 0;
}
