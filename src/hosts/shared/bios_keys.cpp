/*
 * Turns key presses and typed text into the codes a PC program expects from the keyboard BIOS. A
 * press goes through TranslateKeyDown, which tries the navigation keys, the F keys and the other
 * fixed keys before it looks at the symbol with Ctrl or Alt. Typed characters come through
 * TranslateText instead, which decodes UTF-8 and looks up each code point with UnicodeToCp437. A
 * press that yields nothing here may still arrive as text, so a key must not be answered on both
 * paths or the game gets it twice.
 */
#include "hosts/shared/bios_keys.h"

#include <array>

#include "platform/input/keyboard.h"

namespace tob::hosts {
namespace {

// The upper half of code page 437 as Unicode code points.
constexpr std::array<char32_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Scan codes of the letter keys, for Alt+letter (the PC's key positions, A..Z).
constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};
// Scan codes of the digit row 1..9, 0 for Alt+digit.
constexpr std::array<uint8_t, 10> kAltDigitScan = {129, 120, 121, 122, 123,
                                                   124, 125, 126, 127, 128};

BiosKey Char(uint8_t c) { return BiosKey{false, c}; }
BiosKey Ext(uint8_t s) { return BiosKey{true, s}; }

// The navigation keys with their plain, Ctrl and keypad forms.
struct Navigation {
  HostKey main;
  HostKey keypad;
  uint8_t scan;
  uint8_t ctrl_scan;  // 0: Ctrl does not change it
};
constexpr Navigation kNavigation[] = {
    {HostKey::kHome, HostKey::kKeypad7, scan::kHome, 119},
    {HostKey::kUp, HostKey::kKeypad8, scan::kUp, 141},
    {HostKey::kPageUp, HostKey::kKeypad9, scan::kPgUp, 132},
    {HostKey::kLeft, HostKey::kKeypad4, scan::kLeft, 115},
    {HostKey::kRight, HostKey::kKeypad6, scan::kRight, 116},
    {HostKey::kEnd, HostKey::kKeypad1, scan::kEnd, 117},
    {HostKey::kDown, HostKey::kKeypad2, scan::kDown, 145},
    {HostKey::kPageDown, HostKey::kKeypad3, scan::kPgDn, 118},
    {HostKey::kInsert, HostKey::kKeypad0, scan::kIns, 146},
    {HostKey::kDelete, HostKey::kKeypadPeriod, scan::kDel, 147},
};

}  // namespace

// Codes 32 to 126 are the same in both sets; the rest are searched for in the table, whose index
// plus 128 is the answer: 0x00E9 stands at index 2 and gives 130. Control characters and 127 are
// in neither part and give 0.
uint8_t UnicodeToCp437(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<uint8_t>(c);
  for (std::size_t i = 0; i < kCp437High.size(); ++i) {
    if (kCp437High[i] == c) return static_cast<uint8_t>(128 + i);
  }
  return 0;
}

std::optional<BiosKey> TranslateKeyDown(HostKey key, char32_t symbol, const KeyMods& mods) {
  const bool ctrl = mods.ctrl;
  const bool alt = mods.left_alt;
  const bool shift = mods.shift;

  for (const Navigation& n : kNavigation) {
    // The keypad gives the navigation keys only with Num Lock off; with it on, its digits
    // arrive as text.
    if (key == n.main || (key == n.keypad && !mods.num_lock)) {
      // Ctrl is the one modifier looked at here; Shift and Alt leave a navigation key's code as it
      // is.
      if (ctrl && n.ctrl_scan) return Ext(n.ctrl_scan);
      return Ext(n.scan);
    }
  }
  if (key >= HostKey::kF1 && key <= HostKey::kF10) {
    // The offset from F1 is added to the base of each modifier's block, so this relies on the
    // enum's order. F3 has offset 2: 106 with Alt, 96 with Ctrl, 86 with Shift. When several are
    // held, Alt goes before Ctrl and Ctrl before Shift.
    const auto i = static_cast<uint8_t>(static_cast<int>(key) - static_cast<int>(HostKey::kF1));
    if (alt) return Ext(static_cast<uint8_t>(104 + i));
    if (ctrl) return Ext(static_cast<uint8_t>(94 + i));
    if (shift) return Ext(static_cast<uint8_t>(84 + i));
    return Ext(static_cast<uint8_t>(scan::kF1 + i));
  }
  switch (key) {
    case HostKey::kF11:
      return Ext(133);
    case HostKey::kEnter:
    case HostKey::kKeypadEnter:
      return Char(ctrl ? 10 : 13);
    case HostKey::kEscape:
      return Char(27);
    case HostKey::kTab:
      if (shift) return Ext(15);
      return Char(9);
    case HostKey::kBackspace:
      return Char(ctrl ? 127 : 8);
    default:
      break;
  }
  // Stops named keys that gave no code above, such as a keypad digit with Num Lock on, from being
  // read by their symbol as well.
  if (key != HostKey::kOther) return std::nullopt;
  // With Ctrl and Alt both held, the key is taken as an Alt combination below.
  if (ctrl && !alt) {
    // Letters map to 1 to 26, so Ctrl+C gives 3. The symbol is the unshifted one, so capitals need
    // no case.
    if (symbol >= 'a' && symbol <= 'z') return Char(static_cast<uint8_t>(symbol - 'a' + 1));
    switch (symbol) {
      case '[':
        return Char(27);
      case '\\':
        return Char(28);
      case ']':
        return Char(29);
      // The symbol is unshifted, so the control codes of ^ and _ are found under 6 and -, the keys
      // that carry them on a US keyboard.
      case '6':
        return Char(30);
      case '-':
        return Char(31);
      default:
        return std::nullopt;
    }
  }
  if (alt) {
    if (symbol >= 'a' && symbol <= 'z') return Ext(kLetterScan[symbol - 'a']);
    // The table is indexed by the digit itself and starts with 0: Alt+0 gives 129, Alt+1 gives
    // 120.
    if (symbol >= '0' && symbol <= '9') return Ext(kAltDigitScan[symbol - '0']);
  }
  return std::nullopt;
}

// The lead byte gives the top bits and the number of bytes to follow, and each of those adds six
// bits. The bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9, which goes out as 130.
std::vector<uint8_t> TranslateText(std::string_view utf8) {
  std::vector<uint8_t> out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    int extra = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      ++i;  // a stray continuation byte
      continue;
    }
    ++i;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++i) {
      if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    // i still points at the byte that broke the sequence, so that byte is read again as the start
    // of a character: a cut-off sequence does not swallow the letter after it.
    if (!ok) continue;
    if (uint8_t code = UnicodeToCp437(c)) out.push_back(code);
  }
  return out;
}

}  // namespace tob::hosts
