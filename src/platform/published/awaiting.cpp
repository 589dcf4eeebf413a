/*
 * Turns a description of what the game waits for into one line of text, and its keys into keyboard
 * input. Keys travel as strings of one character, or of a zero byte and a scan code; the naming
 * and pressing functions both tell the two forms apart by length and first byte.
 */
#include "platform/published/awaiting.h"

#include <array>
#include <cstdio>

#include "platform/input/keyboard.h"
#include "platform/trace/trace.h"

namespace tob {
namespace {

// Must stay in the order of WaitKind: WaitKindName indexes it by the enumerator's value and
// ParseWaitKindName casts the index back.
constexpr std::array<const char*, kWaitKindCount> kKindNames = {
    "nothing", "yes-no", "spin-mode", "colour",   "corner",
    "name",    "spin",   "move",      "continue", "watch"};

struct NamedKey {
  const char* name;
  bool extended;
  uint8_t code;
};
// The extended flag is compared along with the code, so a scan code is never taken for a character
// of the same value.
constexpr std::array<NamedKey, 13> kNamedKeys = {{
    {"Enter", false, 13},
    {"Esc", false, 27},
    {"Space", false, 32},
    {"Backspace", false, 8},
    {"Tab", false, 9},
    {"Up", true, scan::kUp},
    {"Down", true, scan::kDown},
    {"Left", true, scan::kLeft},
    {"Right", true, scan::kRight},
    {"Home", true, scan::kHome},
    {"End", true, scan::kEnd},
    {"Ins", true, scan::kIns},
    {"Del", true, scan::kDel},
}};

std::string HexByte(uint8_t byte) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", byte);
  return buf;
}

}  // namespace

const char* WaitKindName(WaitKind kind) { return kKindNames[static_cast<int>(kind)]; }

std::optional<WaitKind> ParseWaitKindName(std::string_view name) {
  for (int i = 0; i < kWaitKindCount; ++i) {
    if (name == kKindNames[i]) return static_cast<WaitKind>(i);
  }
  return std::nullopt;
}

std::string CharKey(char code) { return std::string(1, code); }

std::string ExtendedKey(uint8_t scan_code) {
  // The zero byte is built by count, because a "\0" literal would convert to an empty string.
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

std::string AwaitedKeyName(std::string_view key) {
  const bool extended = key.size() == 2 && key[0] == '\0';
  if (key.size() != 1 && !extended) return "?";
  const auto code = static_cast<uint8_t>(extended ? key[1] : key[0]);
  for (const NamedKey& named : kNamedKeys) {
    if (named.extended == extended && named.code == code) return named.name;
  }
  if (extended) return "\\x00" + HexByte(code);
  // A quote or backslash goes out as hex, since bare it would look like the start of a quoted text
  // or of an \xNN code: a quote becomes \x22. Space has already been named by the table.
  if (code > 32 && code < 127 && code != '"' && code != '\\') return std::string(1, char(code));
  return HexByte(code);
}

bool PressAwaitedKey(Keyboard& keyboard, std::string_view key) {
  if (key.size() == 2 && key[0] == '\0') return keyboard.PushExtended(static_cast<uint8_t>(key[1]));
  // A lone zero byte is refused, as it is only the first half of an extended key.
  if (key.size() == 1 && key[0] != '\0') return keyboard.PushChar(static_cast<uint8_t>(key[0]));
  return false;
}

std::optional<std::string> KeyLabelled(const Awaiting& awaiting, std::string_view label) {
  for (const AwaitedKey& k : awaiting.keys) {
    if (k.label == label) return k.key;
  }
  return std::nullopt;
}

// Empty parts are left out whole, so a question with default Y and two keys gives: await yes-no
// default Y keys Y "Yes" N "No".
std::string AwaitingLine(const Awaiting& awaiting) {
  std::string line = "await ";
  line += WaitKindName(awaiting.kind);
  if (!awaiting.default_key.empty()) line += " default " + AwaitedKeyName(awaiting.default_key);
  if (!awaiting.keys.empty()) {
    line += " keys";
    for (const AwaitedKey& k : awaiting.keys) {
      line += " " + AwaitedKeyName(k.key) + " " + Trace::Quote(k.label);
    }
  }
  if (!awaiting.note.empty()) line += " note " + Trace::Quote(awaiting.note);
  if (!awaiting.words.empty()) {
    line += " words";
    for (const std::string& w : awaiting.words) line += " " + Trace::Quote(w);
  }
  return line;
}

}  // namespace tob
