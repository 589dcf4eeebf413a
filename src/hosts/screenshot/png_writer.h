#pragma once
// Pictures of the screen as PNG files (screenshots, renders of the drawings and fonts).
#include <cstdint>
#include <filesystem>
#include <string>

namespace tob::screenshot {

// Writes width x height pixels of 0x00RRGGBB, row by row, as an 8-bit RGB PNG. On failure
// returns false with the reason in error.
bool WritePng(const std::filesystem::path& path, const uint32_t* rgb, int width, int height,
              std::string& error);

}  // namespace tob::screenshot
