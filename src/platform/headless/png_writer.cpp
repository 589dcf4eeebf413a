/*
 * Renders the machine's screen into 0x00RRGGBB pixels and writes them through libpng as a PNG.
 * WriteScreenshot fills the pixel buffer, and WritePng packs it row by row into three bytes a
 * pixel. The open file and libpng's structures belong to one local object, so each early return
 * releases what was made so far.
 */
#include "platform/headless/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/machine.h"

namespace tob {

namespace {

// The destructor frees libpng's structures before closing the file they write to. Each pointer is
// tested, so a half-built object can be destroyed too.
struct PngFile {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngFile() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

}  // namespace

bool WritePng(const std::filesystem::path& path, const uint32_t* rgb, int width, int height,
              std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "empty picture";
    return false;
  }
  // One buffer serves all rows in turn. Width is widened before the multiplication so that the
  // product is not computed in int.
  std::vector<uint8_t> row(static_cast<std::size_t>(width) * 3);
  PngFile out;
  out.file = std::fopen(path.c_str(), "wb");
  if (!out.file) {
    error = "cannot create " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (out.png) out.info = png_create_info_struct(out.png);
  if (!out.png || !out.info) {
    error = "out of memory for the PNG writer";
    return false;
  }
  // libpng reports its failures by a long jump back here; nothing with a destructor is created
  // between this point and the calls that may jump.
  if (setjmp(png_jmpbuf(out.png))) {
    error = "cannot write " + path.string();
    return false;
  }
  png_init_io(out.png, out.file);
  png_set_IHDR(out.png, out.info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(out.png, out.info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = rgb + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      // The narrowing keeps the low 8 bits of each shift: 0x00AA5500 becomes the bytes AA, 55, 00.
      row[x * 3 + 0] = uint8_t(src[x] >> 16);
      row[x * 3 + 1] = uint8_t(src[x] >> 8);
      row[x * 3 + 2] = uint8_t(src[x]);
    }
    png_write_row(out.png, row.data());
  }
  png_write_end(out.png, nullptr);
  // Flushing here brings out a late write error, such as a full disk; the destructor ignores what
  // fclose returns.
  if (std::fflush(out.file) != 0) {
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool WriteScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error) {
  std::vector<uint32_t> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  Screen& screen = machine.screen();
  // The screen goes in first and the arrow is drawn over it in the same buffer.
  screen.RenderRgb(rgb.data(), screen.cursor_visible());
  MouseDriver& mouse = machine.mouse();
  if (mouse.installed() && mouse.pointer_visible()) DrawPointerArrow(rgb.data(), mouse.x(), mouse.y());
  return WritePng(path, rgb.data(), kScreenWidth, kScreenHeight, error);
}

}  // namespace tob
