#pragma once
// The Unicode code point of each Windows-1252 code, 0 for the five codes the set leaves undefined.
#include <cstdint>

namespace tob::fonb {

uint32_t Windows1252ToUnicode(uint8_t code);

}  // namespace tob::fonb
