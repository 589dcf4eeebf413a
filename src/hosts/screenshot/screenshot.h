#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace tob::screenshot {

// What a host shows below the picture (the choices' band), for a picture w x h: its rows, w
// pixels wide (0x00RRGGBB); none when it shows nothing there.
using PictureBelow = std::function<std::vector<uint32_t>(Machine& machine, int w, int h)>;

// Writes the shown screen as a PNG, with the mouse pointer when the driver shows it and the
// overlay as the player sees it (both drawn over the picture, never into the page); while the
// overlay shows anything (or something lies below it) the picture is 1280 x 700, with what
// `below` gives under it, as the host shows it. False, with the reason in error, on failure.
bool WriteScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error,
                     const PictureBelow& below = {});

// The shape the player sees: the page shown at 4:3 as on the monitor, 1280 x 960 (twice the
// width, each row a little under three times as tall, sharp), with the pointer and the overlay
// drawn at that size. For the player's own pictures and the README's.
inline constexpr int kShownWidth = 1280, kShownHeight = 960;
bool WriteShownScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error,
                          const PictureBelow& below = {});

}  // namespace tob::screenshot
