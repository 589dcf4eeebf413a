// toberick-icons: the program's icon in the sizes a desktop asks for, drawn from the title art
// of the game's own drawing file: the crown of the title window, cut square as the player sees it
// (the 640 x 350 page is shown at 4:3, so a page pixel is 480/350 times as tall as wide), on a
// transparent ground.
//   toberick-icons TOBERICK.DWG OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE/apps/toberick.png
//   toberick-icons --maskable TOBERICK.DWG OUT_DIR SIZE...   the same, as toberick-maskable.png:
//     the crown in the middle 60 %, on the window's opaque black, where a launcher's round or
//     squircle mask (at most the middle 80 % is promised to show) never cuts it
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "artplot/drawing_library.h"
#include "artplot/plotter.h"
#include "game/game_state.h"
#include "hosts/headless/headless_host.h"

namespace {

// The title window's crown, with a margin of the window's black ground: 176 x 128 page pixels
// show as a square.
constexpr int kCropX = 227, kCropY = 124, kCropW = 176, kCropH = 128;
constexpr int kTitleEntries = 3;        // the board, the window frame, the title art
constexpr int kSamples = 8;             // per output pixel and direction
constexpr uint32_t kGround = 0x000000;  // the title window's ground around the crown

// Each output pixel averages kSamples x kSamples points spread over its share of the cut: smooth
// at small sizes, and at large sizes the page pixels stay crisp blocks. The window's black
// ground is transparent: a pixel's opacity is the share of its points on the crown, its colour
// the average of those points alone. Pixels are 0xAARRGGBB.
std::vector<uint32_t> Scale(const std::vector<uint32_t>& page, int size) {
  std::vector<uint32_t> out(static_cast<std::size_t>(size) * size);
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      unsigned r = 0, g = 0, b = 0, n = 0;
      for (int j = 0; j < kSamples; ++j) {
        const int sy = kCropY + static_cast<int>((oy + (j + 0.5) / kSamples) * kCropH / size);
        for (int i = 0; i < kSamples; ++i) {
          const int sx = kCropX + static_cast<int>((ox + (i + 0.5) / kSamples) * kCropW / size);
          const uint32_t c = page[static_cast<std::size_t>(sy) * tob::kScreenWidth + sx] & 0xFFFFFF;
          if (c == kGround) continue;
          r += (c >> 16) & 0xFF;
          g += (c >> 8) & 0xFF;
          b += c & 0xFF;
          ++n;
        }
      }
      constexpr unsigned kAll = kSamples * kSamples;
      uint32_t pixel = 0;  // transparent
      if (n > 0) {
        const unsigned alpha = (n * 255 + kAll / 2) / kAll;
        pixel = alpha << 24 | ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | (b + n / 2) / n;
      }
      out[static_cast<std::size_t>(oy) * size + ox] = pixel;
    }
  }
  return out;
}

// An 8-bit RGBA PNG; no time or text chunks, so the same pixels give the same file.
bool WriteRgbaPng(const std::filesystem::path& path, const std::vector<uint32_t>& argb, int size,
                  std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = std::string("cannot create it: ") + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    error = "out of memory";
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(size) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = "cannot write it";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const uint32_t p = argb[static_cast<std::size_t>(y) * size + x];
      row[4 * x + 0] = static_cast<png_byte>(p >> 16);
      row[4 * x + 1] = static_cast<png_byte>(p >> 8);
      row[4 * x + 2] = static_cast<png_byte>(p);
      row[4 * x + 3] = static_cast<png_byte>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) {
    error = "cannot write it";
    return false;
  }
  return true;
}

// The icon of size x size with the crown scaled into its middle, on opaque black.
std::vector<uint32_t> Maskable(const std::vector<uint32_t>& page, int size) {
  const int inner = size * 3 / 5;
  const int at = (size - inner) / 2;
  const std::vector<uint32_t> crown = Scale(page, inner);
  std::vector<uint32_t> out(static_cast<std::size_t>(size) * size, 0xFF000000u | kGround);
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      const uint32_t p = crown[static_cast<std::size_t>(y) * inner + x];
      const uint32_t alpha = p >> 24;
      uint32_t over = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        over |= ((((p >> shift) & 0xFF) * alpha + 127) / 255) << shift;
      }
      out[static_cast<std::size_t>(y + at) * size + x + at] = over;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool maskable = argc > 1 && std::string(argv[1]) == "--maskable";
  if (maskable) {
    --argc;
    ++argv;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: toberick-icons [--maskable] TOBERICK.DWG OUT_DIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path dwg = argv[1];
  const std::filesystem::path out_dir = argv[2];

  tob::MachineOptions options = tob::headless::HeadlessOptions();
  options.folder = dwg.has_parent_path() ? dwg.parent_path() : std::filesystem::path(".");
  tob::headless::HeadlessMachine rig(options);
  tob::Machine& machine = rig.machine;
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
    const char* name = maskable ? "toberick-maskable.png" : "toberick.png";
    if (ec || !WriteRgbaPng(folder / name, maskable ? Maskable(page, size) : Scale(page, size),
                            size, error)) {
      std::fprintf(stderr, "toberick-icons: %s: %s\n", folder.c_str(),
                   ec ? ec.message().c_str() : error.c_str());
      return 1;
    }
  }
  return 0;
}
