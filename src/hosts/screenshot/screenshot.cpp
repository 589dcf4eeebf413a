#include "hosts/screenshot/screenshot.h"

#include <vector>

#include "hosts/screenshot/png_writer.h"
#include "hosts/shared/choice_buttons.h"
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
  ApplyDisplayColours(machine.overlay(), rgb.data(), rgb.size());
  MouseDriver& mouse = machine.mouse();
  if (mouse.installed() && mouse.pointer_visible())
    DrawPointerArrow(rgb.data(), mouse.x(), mouse.y());
  return rgb;
}

// The picture as the window shows it: with the choices aid on, the band of the game's choices
// below it.
bool WriteWithChoices(Machine& machine, const std::filesystem::path& path,
                      std::vector<uint32_t>& picture, int w, int h, std::string& error) {
  if (!machine.overlay().aid(Aid::kChoices)) return WritePng(path, picture.data(), w, h, error);
  const int band_h = hosts::ChoiceBandPixels(h);
  picture.resize(static_cast<std::size_t>(w) * (h + band_h));
  hosts::DrawChoiceBand(hosts::LayOutChoices(machine.awaiting()), machine.overlay().ActiveSwaps(),
                        w, h, 0, band_h, picture.data() + static_cast<std::size_t>(w) * h, w);
  return WritePng(path, picture.data(), w, h + band_h, error);
}

}  // namespace

bool WriteScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error) {
  const std::vector<uint32_t> rgb = ShownPage(machine);
  const std::vector<OverlayMark> marks =
      ShownMarks(machine.screen(), machine.overlay(), machine.host().Now());
  if (marks.empty() && !machine.overlay().aid(Aid::kChoices))
    return WritePng(path, rgb.data(), kScreenWidth, kScreenHeight, error);

  const int w = kScreenWidth * kOverlayScale, h = kScreenHeight * kOverlayScale;
  std::vector<uint32_t> big(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* from = rgb.data() + static_cast<std::size_t>(y / kOverlayScale) * kScreenWidth;
    uint32_t* to = big.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) to[x] = from[x / kOverlayScale];
  }
  hosts::DrawOverlayMarks(marks, big.data(), w, w, h);
  return WriteWithChoices(machine, path, big, w, h, error);
}

bool WriteShownScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error) {
  const std::vector<uint32_t> rgb = ShownPage(machine);
  hosts::SharpScaler scaler;
  scaler.Configure(kShownWidth, kShownHeight);
  std::vector<uint32_t> shown(static_cast<std::size_t>(kShownWidth) * kShownHeight);
  scaler.Draw(rgb.data(), shown.data(), kShownWidth, {0, 0, kShownWidth, kShownHeight});
  hosts::DrawOverlayMarks(ShownMarks(machine.screen(), machine.overlay(), machine.host().Now()),
                          shown.data(), kShownWidth, kShownWidth, kShownHeight);
  return WriteWithChoices(machine, path, shown, kShownWidth, kShownHeight, error);
}

}  // namespace tob::screenshot
