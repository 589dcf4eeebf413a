#pragma once
// Writes drawing entries as the game's file holds them: title line, one-line header, ten
// records a line, the end marker, CR LF line ends.
#include <string>
#include <vector>

#include "drawing_source.h"

namespace tob::dwgc {

std::string FormatDrawingFile(const std::vector<SourceEntry>& entries);

// The number as the header's second field shows it: 2, 0, .5, -1.25.
std::string FormatReal(float value);

}  // namespace tob::dwgc
