#include "platform/screenshot/screenshot.h"

#include <vector>

#include "platform/screenshot/png_writer.h"

namespace tob {

bool WriteScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error) {
  std::vector<uint32_t> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  Screen& screen = machine.screen();
  screen.RenderRgb(rgb.data(), screen.cursor_visible());
  MouseDriver& mouse = machine.mouse();
  if (mouse.installed() && mouse.pointer_visible())
    DrawPointerArrow(rgb.data(), mouse.x(), mouse.y());
  return WritePng(path, rgb.data(), kScreenWidth, kScreenHeight, error);
}

}  // namespace tob
