#pragma once
// Pictures of the screen as PNG files.
#include <cstdint>
#include <filesystem>
#include <string>

namespace tob {

// Writes width x height pixels of 0x00RRGGBB, row by row, as an 8-bit RGB PNG. False, with the
// reason in error, when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const uint32_t* rgb, int width, int height,
              std::string& error);

// The shown screen of the machine, with the mouse pointer when the driver shows it.
class Machine;
bool WriteScreenshot(Machine& machine, const std::filesystem::path& path, std::string& error);

}  // namespace tob
