#pragma once
// Whole numbers on the command line of the game and of the developer tool, read one way: the
// whole text, decimal digits with an optional leading '-', and nothing else (no blanks, no '+',
// no hexadecimal), within the bounds the option allows.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace tob::app {

inline std::optional<int> ParseNumberOption(std::string_view text, int low, int high) {
  int value = 0;
  const char* const end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace tob::app
