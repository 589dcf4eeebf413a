// toberick-tool text: loads one slot of a font file as the game does, draws a text with it on a
// black page of a headless machine with the game's palette, writes the page as a PNG and prints
// where the pen ended.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/number_option.h"
#include "app/tool_commands.h"
#include "app/tool_support.h"
#include "fontmini/font_mini.h"
#include "hosts/headless/headless_host.h"
#include "hosts/screenshot/screenshot.h"

namespace tob::tool {
namespace {

// Bad arguments end with status 2, so a caller can tell them from a failed load or write, which
// ends with 1.
int TextUsage() {
  std::fprintf(stderr,
               "usage: toberick-tool text --fon FILE --slot N --colour C --at X,Y [--direction D] "
               "TEXT -o OUT.png\n"
               "  TEXT is code page 437 bytes; \\xNN gives any byte, \\\\ a backslash\n");
  return 2;
}

// These bounds are wider than 16 bits; Text tests slot, colour and position against the int16_t
// range before narrowing them.
std::optional<int> ParseInt(std::string_view text) {
  return app::ParseNumberOption(text, -999999, 999999);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
               HexDigit(text[i + 3]) >= 0) {
      // For \xB0 the digits give 11 * 16 + 0 = 176. The cast keeps that byte even where char is
      // signed.
      out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      // Skips x and both digits; the loop's own step then passes the backslash.
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

int Text(int argc, char** argv) {
  std::string fon, output;
  std::optional<std::string> text;
  std::optional<int> slot, colour, x, y, direction;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that comes last without its value fails every test that needs one, starts with a
    // dash, and so ends in the usage branch.
    const bool has_value = i + 1 < argc;
    if (arg == "--fon" && has_value) {
      fon = argv[++i];
    } else if (arg == "-o" && has_value) {
      output = argv[++i];
    } else if (arg == "--slot" && has_value) {
      if (!(slot = ParseInt(argv[++i]))) return TextUsage();
    } else if (arg == "--colour" && has_value) {
      if (!(colour = ParseInt(argv[++i]))) return TextUsage();
    } else if (arg == "--direction" && has_value) {
      if (!(direction = ParseInt(argv[++i]))) return TextUsage();
    } else if (arg == "--at" && has_value) {
      const std::string_view at = argv[++i];
      const std::size_t comma = at.find(',');
      if (comma == std::string_view::npos) return TextUsage();
      x = ParseInt(at.substr(0, comma));
      y = ParseInt(at.substr(comma + 1));
      if (!x || !y) return TextUsage();
    } else if (!text && (!arg.starts_with("-") || arg.size() == 1)) {
      // Only one text is accepted; a second falls through to the usage. A lone "-" counts as text,
      // while a longer text with a leading dash must write it as \x2D to avoid being taken for an
      // option.
      if (!(text = Unescape(arg))) return TextUsage();
    } else {
      return TextUsage();
    }
  }
  // The optionals are tested for presence, not value, so slot 0, position 0,0 and an empty text
  // all pass.
  if (fon.empty() || output.empty() || !text || !slot || !colour || !x || !y) return TextUsage();
  const auto fits16 = [](int v) { return v >= -32768 && v <= 32767; };
  if (!fits16(*slot) || !fits16(*colour) || !fits16(*x) || !fits16(*y)) return TextUsage();

  const std::filesystem::path path(fon);
  headless::HeadlessMachine headless(OptionsBeside(path));
  Machine& machine = headless.machine;
  Screen& screen = machine.screen();
  UseGameScreen(screen);

  fontmini::FontMini font;
  int16_t slot16 = static_cast<int16_t>(*slot);
  try {
    // A separate variable goes to the loader, so slot16 still holds the requested slot for the
    // drawing and the message below.
    int16_t load = slot16;
    fontmini::LoadFont(machine, font, path.filename().string(), load);
  } catch (const MachineError& e) {
    std::fprintf(stderr, "toberick-tool text: %s\n", e.what());
    return 1;
  }

  int16_t out_x = 0, out_y = 0;
  const int16_t colour16 = static_cast<int16_t>(*colour);
  if (!direction) {
    fontmini::DrawTextInFont(machine, font, *text, colour16, slot16, static_cast<int16_t>(*x),
                             static_cast<int16_t>(*y), out_x, out_y);
  } else {
    // The game always draws to the right; other directions go through the same steps by hand.
    if (slot16 > fontmini::kHighestDrawSlot) slot16 = fontmini::kHighestDrawSlot;
    // Cleared first so that the check after drawing reports this attempt. Font, direction and
    // colour must be in place before DrawText uses them.
    font.font_error = fontmini::kFontOk;
    fontmini::SelectFont(font, slot16);
    fontmini::SetTextDirection(font, static_cast<int16_t>(*direction));
    fontmini::SetTextColour(font, colour16);
    fontmini::DrawText(machine, font, static_cast<int16_t>(*x), static_cast<int16_t>(*y), *text,
                       out_x, out_y);
  }
  // A font error is only reported: the page is still written and the exit status stays 0 if that
  // succeeds.
  if (font.font_error != fontmini::kFontOk) {
    std::fprintf(stderr, "toberick-tool text: slot %d is not loaded (font error %d)\n", slot16,
                 font.font_error);
  }

  std::string error;
  if (!screenshot::WriteScreenshot(machine, output, error)) {
    std::fprintf(stderr, "toberick-tool text: %s\n", error.c_str());
    return 1;
  }
  std::printf("out %d,%d\n", out_x, out_y);
  return 0;
}

}  // namespace tob::tool
