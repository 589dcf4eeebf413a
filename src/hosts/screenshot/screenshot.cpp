/*
 * Takes pictures of the running machine in two shapes. Both start from ShownPage, which yields the
 * page with display colours and pointer at page size, enlarge it into a second buffer where
 * needed, and draw the overlay marks on the enlarged copy so that they keep the output's full
 * resolution. Rows supplied by the caller's callback are joined on last, and WritePng does the
 * encoding.
 */
#include "hosts/screenshot/screenshot.h"

#include <vector>

#include "hosts/screenshot/png_writer.h"
#include "hosts/shared/overlay_raster.h"
#include "hosts/shared/sharp_scaler.h"

namespace tob::screenshot {
namespace {

// With the overlay showing, the picture is taken at twice the page's size, so that its marks
// are as sharp as in a window.
constexpr int kOverlayScale = 2;

// The shown page in the display's colours, with the pointer when the driver shows it.
std::vector<uint32_t> ShownPage(Machine& machine) {
  std::vector<uint32_t> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  Screen& screen = machine.screen();
  screen.RenderRgb(rgb.data(), screen.cursor_visible());
  // The colours go on before the arrow below, so the arrow is not recoloured with the page.
  ApplyDisplayColours(machine.overlay(), rgb.data(), rgb.size());
  MouseDriver& mouse = machine.mouse();
  if (mouse.installed() && mouse.pointer_visible())
    DrawPointerArrow(rgb.data(), mouse.x(), mouse.y());
  return rgb;
}

// The picture w x h as the host shows it, with the rows below it.
bool WriteWithBelow(const std::filesystem::path& path, std::vector<uint32_t>& picture, int w, int h,
                    const std::vector<uint32_t>& below, std::string& error) {
  // The rows must be w pixels wide, since their number is the pixel count divided by w: 51200
  // pixels at w = 1280 add 40 rows, and a height of 700 becomes 740. The caller's picture itself
  // grows.
  picture.insert(picture.end(), below.begin(), below.end());
  return WritePng(path, picture.data(), w, h + static_cast<int>(below.size() / w), error);
}

}  // namespace

bool WriteScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error,
                     const PictureBelow& below) {
  const std::vector<uint32_t> rgb = ShownPage(machine);
  const std::vector<OverlayMark> marks =
      ShownMarks(machine.screen(), machine.overlay(), machine.host().Now());
  const int w = kScreenWidth * kOverlayScale, h = kScreenHeight * kOverlayScale;
  // Asked before the size is chosen, because its answer helps to decide it; it is told the doubled
  // size. An empty callback counts as no rows.
  const std::vector<uint32_t> rows = below ? below(machine, w, h) : std::vector<uint32_t>{};
  if (marks.empty() && rows.empty())
    return WritePng(path, rgb.data(), kScreenWidth, kScreenHeight, error);

  std::vector<uint32_t> big(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Each page pixel becomes a 2 x 2 block through integer division: output rows 0 and 1 read
    // page row 0, and row 699 reads page row 349.
    const uint32_t* from = rgb.data() + static_cast<std::size_t>(y / kOverlayScale) * kScreenWidth;
    uint32_t* to = big.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) to[x] = from[x / kOverlayScale];
  }
  hosts::DrawOverlayMarks(marks, big.data(), w, w, h);
  return WriteWithBelow(path, big, w, h, rows, error);
}

bool WriteShownScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error,
                          const PictureBelow& below) {
  const std::vector<uint32_t> rgb = ShownPage(machine);
  hosts::SharpScaler scaler;
  scaler.Configure(kShownWidth, kShownHeight);
  std::vector<uint32_t> shown(static_cast<std::size_t>(kShownWidth) * kShownHeight);
  scaler.Draw(rgb.data(), shown.data(), kShownWidth, {0, 0, kShownWidth, kShownHeight});
  // Unlike WriteScreenshot, there is no page-sized shortcut here: without marks the picture still
  // has the full shown size.
  hosts::DrawOverlayMarks(ShownMarks(machine.screen(), machine.overlay(), machine.host().Now()),
                          shown.data(), kShownWidth, kShownWidth, kShownHeight);
  const std::vector<uint32_t> rows =
      below ? below(machine, kShownWidth, kShownHeight) : std::vector<uint32_t>{};
  return WriteWithBelow(path, shown, kShownWidth, kShownHeight, rows, error);
}

}  // namespace tob::screenshot
