#pragma once
// A headless script: one command per line, parsed before the program starts so that a typing
// mistake in line 40 is reported at once, not after a minute of play. docs/headless.md
// describes the language.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/key_names.h"
#include "platform/published/overlay.h"

namespace tob::headless {

struct ScriptCommand {
  enum Kind {
    kKey,              // keys[0]
    kType,             // keys, one per character of text
    kClick,            // buttons at x, y
    kMove,             // x, y
    kPass,             // seconds
    kWaitRow,          // row, text, seconds (time-out)
    kExpectRow,        // row, text
    kExpectNoRow,      // row, text
    kWaitTrace,        // text, seconds (time-out)
    kExpectTrace,      // text
    kExpectNoTrace,    // text
    kScreenshot,       // text: the file name
    kExpectPixel,      // x, y, attribute
    kAid,              // aid on (switch) or off
    kWaitOverlay,      // text, seconds (time-out)
    kExpectOverlay,    // text
    kExpectNoOverlay,  // text
    kExpectMark,       // shape, x, y
    kExpectNoMark,     // shape, x, y
    kChoose,           // text: the label of a choice the game offers now
    kWaitAwaiting,     // text, seconds (time-out)
    kRepeat,           // count: the commands up to the matching kEnd, count times
    kEnd,              // partner: the index of its kRepeat
    kExpectAwaiting,   // text
    kKill,             // nothing: the program ends at once, as a kill or a power cut ends it
  } kind = kPass;
  int line = 0;
  std::string source;  // the line as written, for messages
  std::vector<KeyPress> keys;
  uint16_t buttons = 0;
  int x = 0, y = 0;
  int row = 0;
  int attribute = 0;
  double seconds = 0;
  std::string text;
  Aid aid = Aid::kSymbols;
  bool on = false;
  MarkShape shape = MarkShape::kOutline;
  int count = 0;
  std::size_t partner = 0;  // of a kRepeat its kEnd, and the other way round
};

inline constexpr double kDefaultWaitSeconds = 60;

// Parses a whole script. On a bad line returns false with "LINE: reason" in error.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);

}  // namespace tob::headless
