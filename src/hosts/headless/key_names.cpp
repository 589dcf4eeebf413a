/*
 * Turns the name of a key in a script into the byte the program is to read, with a flag for scan
 * codes and the Ctrl or Alt state that goes with it. ParseKeyName tries the forms in a fixed
 * order: one character, a \xNN byte, then the lowercased names, function keys and combinations. No
 * state is kept, and a name that fits no form gives nothing.
 */
#include "hosts/headless/key_names.h"

#include <cctype>
#include <string>

#include "platform/input/keyboard.h"

namespace tob::headless {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast is needed because std::tolower is undefined for a negative char, which bytes above
  // 127 can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Scan codes of the letter and digit keys, for Alt combinations (Alt gives a zero and these).
std::optional<uint8_t> AltScanCode(char c) {
  static constexpr std::string_view kTopRow = "qwertyuiop";    // 16..25
  static constexpr std::string_view kMiddleRow = "asdfghjkl";  // 30..38
  static constexpr std::string_view kBottomRow = "zxcvbnm";    // 44..50
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The place in the row is added to the row's first code: x is at index 1 of the bottom row, so
  // Alt+X gives 44 + 1 = 45.
  if (auto i = kTopRow.find(c); i != std::string_view::npos) return uint8_t(16 + i);
  if (auto i = kMiddleRow.find(c); i != std::string_view::npos) return uint8_t(30 + i);
  if (auto i = kBottomRow.find(c); i != std::string_view::npos) return uint8_t(44 + i);
  if (c >= '1' && c <= '9') return uint8_t(120 + (c - '1'));
  if (c == '0') return uint8_t(129);
  return std::nullopt;
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

}  // namespace

std::optional<KeyPress> ParseKeyName(std::string_view name) {
  // Comes before the lowercasing, so that a and A stay two different keys.
  if (name.size() == 1) return KeyPress{static_cast<uint8_t>(name[0]), false, 0};
  if (name.size() == 4 && name[0] == '\\' && (name[1] == 'x' || name[1] == 'X')) {
    const auto high = HexDigit(name[2]);
    const auto low = HexDigit(name[3]);
    // \x00 is refused, since a zero in the buffer announces a scan code. \x1B gives 1 * 16 + 11 =
    // 27, the same as Esc.
    if (high && low && (*high || *low)) return KeyPress{uint8_t(*high * 16 + *low), false, 0};
    return std::nullopt;
  }
  const std::string key = Lower(name);
  struct Named {
    std::string_view name;
    uint8_t code;
    bool extended;
  };
  static constexpr Named kNamed[] = {
      {"enter", 13, false},        {"esc", 27, false},          {"tab", 9, false},
      {"backspace", 8, false},     {"space", 32, false},        {"up", scan::kUp, true},
      {"down", scan::kDown, true}, {"left", scan::kLeft, true}, {"right", scan::kRight, true},
      {"home", scan::kHome, true}, {"end", scan::kEnd, true},   {"pgup", scan::kPgUp, true},
      {"pgdn", scan::kPgDn, true}, {"ins", scan::kIns, true},   {"del", scan::kDel, true},
  };
  for (const Named& n : kNamed) {
    if (key == n.name) return KeyPress{n.code, n.extended, 0};
  }
  if (key.size() >= 2 && key[0] == 'f') {
    const std::string digits = key.substr(1);
    // At most two digits reach std::stoi, so it cannot overflow. F0 and F11 are then refused by
    // the range.
    if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2) {
      const int n = std::stoi(digits);
      if (n >= 1 && n <= 10) return KeyPress{uint8_t(scan::kF1 + n - 1), true, 0};
    }
    return std::nullopt;
  }
  if (key == "ctrl+enter") return KeyPress{10, false, shiftbit::kCtrl};
  if (key.size() == 6 && key.starts_with("ctrl+") && key[5] >= 'a' && key[5] <= 'z') {
    // Letters count from 1: Ctrl+A is 1, Ctrl+C is 3, Ctrl+Z is 26.
    return KeyPress{uint8_t(key[5] - 'a' + 1), false, shiftbit::kCtrl};
  }
  if (key.size() == 5 && key.starts_with("alt+")) {
    if (const auto code = AltScanCode(key[4])) return KeyPress{*code, true, shiftbit::kAlt};
  }
  return std::nullopt;
}

}  // namespace tob::headless
