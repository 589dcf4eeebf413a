/*
 * Encodes a picture of 32-bit pixels as a PNG held in a string, then hands the finished bytes to
 * ReplaceFile, so the target is touched only after libpng has succeeded. libpng reports an error
 * by jumping back to the setjmp in WritePng, ReplaceFile by throwing MachineError; both end as
 * false with a text in error.
 */
#include "hosts/screenshot/png_writer.h"

#include <png.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files/folder.h"

namespace tob::screenshot {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// Must be passed all the same: given a null flush function, libpng falls back to its own, which
// takes the io pointer for a FILE*.
void NoFlush(png_structp) {}

}  // namespace

bool WritePng(const std::filesystem::path& path, const uint32_t* rgb, int width, int height,
              std::string& error) {
  // The picture is made in memory and then put in place as every file of the game is (a new
  // file beside it, never following a link at the name), so a half-written picture never shows.
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    if (png) png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // Made before setjmp, so a jump back from libpng does not skip the vector's destructor.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write " + path.string();
    return false;
  }
  png_set_write_fn(png, &bytes, &Append, &NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = rgb + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      // The casts keep the low eight bits: 0x00123456 becomes the bytes 0x12, 0x34, 0x56.
      row[3 * x + 0] = static_cast<png_byte>(src[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A bare name such as shot.png has an empty parent path, which is taken as the current folder.
  const std::filesystem::path folder = path.parent_path();
  try {
    ReplaceFile(folder.empty() ? std::filesystem::path(".") : folder, path.filename().string(),
                bytes);
  } catch (const MachineError& e) {
    error = "cannot create " + path.string() + " (" + e.what() + ")";
    return false;
  }
  return true;
}

}  // namespace tob::screenshot
