#pragma once
#include <filesystem>
#include <string>

#include "platform/machine.h"

namespace tob::screenshot {

// Writes the shown screen as a PNG, with the mouse pointer when the driver shows it and the
// overlay as the player sees it (both drawn over the picture, never into the page); while the
// overlay shows anything the picture is 1280 x 700. With the choices aid on, the band of the
// game's choices lies below the picture, as in the window. False, with the reason in error, on
// failure.
bool WriteScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error);

// The shape the player sees: the page shown at 4:3 as on the monitor, 1280 x 960 (twice the
// width, each row a little under three times as tall, sharp), with the pointer and the overlay
// drawn at that size. For the player's own pictures and the README's.
inline constexpr int kShownWidth = 1280, kShownHeight = 960;
bool WriteShownScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error);

}  // namespace tob::screenshot
