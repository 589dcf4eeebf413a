/*
 * Renders the machine's screen into a pixel buffer, lays the display colours, the mouse arrow and
 * the overlay marks over it in that order, and passes the result to the PNG writer, whose success
 * or failure becomes the return value.
 */
#include "platform/screenshot/screenshot.h"

#include <vector>

#include "platform/present/overlay_raster.h"
#include "platform/screenshot/png_writer.h"

namespace tob {
namespace {

// With the overlay showing, the picture is taken at twice the page's size, so that its marks
// are as sharp as in a window.
constexpr int kOverlayScale = 2;

}  // namespace

bool WriteScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error) {
  std::vector<uint32_t> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  Screen& screen = machine.screen();
  screen.RenderRgb(rgb.data(), screen.cursor_visible());
  const Overlay& overlay = machine.overlay();
  // This comes before the arrow is drawn, so the arrow's own pixels are not recoloured.
  ApplyDisplayColours(overlay, rgb.data(), rgb.size());
  MouseDriver& mouse = machine.mouse();
  if (mouse.installed() && mouse.pointer_visible())
    DrawPointerArrow(rgb.data(), mouse.x(), mouse.y());
  const std::vector<OverlayMark> marks = ShownMarks(screen, overlay, machine.host().Now());
  if (marks.empty()) return WritePng(path, rgb.data(), kScreenWidth, kScreenHeight, error);

  const int w = kScreenWidth * kOverlayScale, h = kScreenHeight * kOverlayScale;
  std::vector<uint32_t> big(static_cast<std::size_t>(w) * h);
  // Integer division turns each page pixel into a 2 by 2 block: rows 6 and 7 both read page row 3.
  for (int y = 0; y < h; ++y) {
    const uint32_t* from = rgb.data() + static_cast<std::size_t>(y / kOverlayScale) * kScreenWidth;
    uint32_t* to = big.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) to[x] = from[x / kOverlayScale];
  }
  present::DrawOverlayMarks(marks, big.data(), w, w, h);
  return WritePng(path, big.data(), w, h, error);
}

}  // namespace tob
