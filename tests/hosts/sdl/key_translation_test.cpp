// The window's keys and mouse as the game's PC would have seen them.
#include "hosts/sdl/key_translation.h"

#include <gtest/gtest.h>

namespace tob::sdl {
namespace {

struct KeyCase {
  const char* what;
  SDL_Keycode key;
  SDL_Scancode scancode;
  uint16_t mods;
  bool extended;
  int code;
};

TEST(KeyTranslation, KeysTheGameReadsArriveAsBiosCodes) {
  const KeyCase cases[] = {
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, false, 13},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, false, 13},
      {"Ctrl+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, false, 10},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, false, 27},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, false, 9},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, false, 8},
      {"Ctrl+A", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, false, 1},
      {"Ctrl+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL, false, 26},
      {"Ctrl+backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_LCTRL, false, 28},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, true, 71},
      {"Up", SDLK_UP, SDL_SCANCODE_UP, 0, true, 72},
      {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, true, 73},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, true, 75},
      {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, true, 77},
      {"End", SDLK_END, SDL_SCANCODE_END, 0, true, 79},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, true, 80},
      {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, true, 81},
      {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, true, 82},
      {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, true, 83},
      {"keypad 8, Num Lock off", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, true, 72},
      {"keypad 1, Num Lock off", SDLK_KP_1, SDL_SCANCODE_KP_1, 0, true, 79},
      {"keypad point, Num Lock off", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, true, 83},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, true, 59},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, true, 68},
      {"Alt+A", SDLK_a, SDL_SCANCODE_A, KMOD_LALT, true, 30},
      {"Alt+Q", SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, true, 16},
      {"Alt+M", SDLK_m, SDL_SCANCODE_M, KMOD_LALT, true, 50},
  };
  for (const KeyCase& c : cases) {
    auto got = TranslateKeyDown(c.key, c.scancode, c.mods);
    ASSERT_TRUE(got.has_value()) << c.what;
    EXPECT_EQ(got->extended, c.extended) << c.what;
    EXPECT_EQ(got->code, c.code) << c.what;
  }
}

TEST(KeyTranslation, PrintableKeysComeFromTextInputOnly) {
  // A plain letter, a digit, the keypad with Num Lock on: the text event delivers them, so the
  // key press itself must deliver nothing (or they would arrive twice).
  EXPECT_FALSE(TranslateKeyDown(SDLK_a, SDL_SCANCODE_A, 0));
  EXPECT_FALSE(TranslateKeyDown(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT));
  EXPECT_FALSE(TranslateKeyDown(SDLK_7, SDL_SCANCODE_7, 0));
  EXPECT_FALSE(TranslateKeyDown(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM));
  EXPECT_FALSE(TranslateKeyDown(SDLK_SPACE, SDL_SCANCODE_SPACE, 0));
  EXPECT_TRUE(TextInputAllowed(0));
  EXPECT_TRUE(TextInputAllowed(KMOD_LSHIFT | KMOD_CAPS));
  EXPECT_TRUE(TextInputAllowed(KMOD_RALT));  // AltGr types characters
  EXPECT_FALSE(TextInputAllowed(KMOD_LCTRL));
  EXPECT_FALSE(TextInputAllowed(KMOD_LALT));
}

TEST(KeyTranslation, TypedTextBecomesCodePage437) {
  EXPECT_EQ(TranslateText("Bob 7"), (std::vector<uint8_t>{'B', 'o', 'b', ' ', '7'}));
  // é, ü, Ñ, ß typed on any layout arrive as their code page 437 codes.
  EXPECT_EQ(TranslateText("\xC3\xA9\xC3\xBC\xC3\x91\xC3\x9F"),
            (std::vector<uint8_t>{130, 129, 165, 225}));
  // Characters without a code page 437 form (the euro sign, an emoji) are dropped, and a
  // broken sequence never swallows the next character.
  EXPECT_EQ(TranslateText("\xE2\x82\xAC"
                          "a"
                          "\xF0\x9F\x98\x80"
                          "b\xC3"),
            (std::vector<uint8_t>{'a', 'b'}));
  EXPECT_EQ(UnicodeToCp437(0x00AC), 170);  // the not sign
  EXPECT_EQ(UnicodeToCp437(0x2591), 176);  // light shade
}

TEST(KeyTranslation, ShiftFlagsAndButtons) {
  EXPECT_EQ(ShiftFlagsFromMods(KMOD_LCTRL, false), 4);
  EXPECT_EQ(ShiftFlagsFromMods(KMOD_RALT, false), 8);
  EXPECT_EQ(ShiftFlagsFromMods(KMOD_RSHIFT | KMOD_LSHIFT, false), 3);
  EXPECT_EQ(ShiftFlagsFromMods(KMOD_NUM | KMOD_CAPS, true), 32 | 64 | 128);
  EXPECT_EQ(DriverButtons(SDL_BUTTON_LMASK), 1);
  EXPECT_EQ(DriverButtons(SDL_BUTTON_RMASK), 2);
  EXPECT_EQ(DriverButtons(SDL_BUTTON_MMASK), 4);
  EXPECT_EQ(DriverButtons(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK), 3);
}

}  // namespace
}  // namespace tob::sdl
