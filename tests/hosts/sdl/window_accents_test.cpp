// Letters typed through the real window on a virtual display, plain and accented with dead keys
// and with a compose key: the window starts with a small compose table of its own, and every
// letter the game can show must still arrive as its code page 437 character; the letter of the
// key that ends a pause never does. Typed with the X test extension, the keys come in as a
// player's do, whichever SDL the window runs on. The table itself: each of its results is one
// such character, and every accented letter of the code page is in it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/start_up_environment.h"
#include "hosts/shared/bios_keys.h"
#include "platform/machine.h"

#ifdef TOBERICK_HAVE_XTEST
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "hosts/sdl/virtual_display.h"
#endif

namespace tob {
namespace {

TEST(SmallComposeTable, GivesEveryAccentedLetterTheGameShowsAndNothingElse) {
  const std::string table = sdl::SmallComposeTable();
  std::set<uint8_t> results;
  std::size_t at = 0;
  while (at < table.size()) {
    const std::size_t end = table.find('\n', at);
    const std::string line = table.substr(at, end - at);
    at = end + 1;
    const std::size_t open = line.find(": \""), close = line.rfind('"');
    ASSERT_NE(open, std::string::npos) << line;
    ASSERT_EQ(line[0], '<') << line;
    std::string result = line.substr(open + 3, close - open - 3);
    if (result == "\\\"") result = "\"";
    const std::vector<uint8_t> codes = hosts::TranslateText(result);
    ASSERT_EQ(codes.size(), 1u) << line;
    results.insert(codes[0]);
  }
  for (const char* letter :
       {"Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É",
        "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "á", "í", "ó", "ú", "ñ", "Ñ"}) {
    EXPECT_TRUE(results.count(hosts::TranslateText(letter).at(0))) << letter;
  }
}

#ifdef TOBERICK_HAVE_XTEST

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Gives keysyms keys of their own on the virtual display's keyboard (it has no dead keys).
void AddKeys(Display* display, std::initializer_list<KeySym> keysyms) {
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(display, &low, &high);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &per);
  auto next = keysyms.begin();
  for (int code = high; code >= low && next != keysyms.end(); --code) {
    bool empty = true;
    for (int i = 0; i < per; ++i) empty = empty && map[(code - low) * per + i] == NoSymbol;
    if (!empty) continue;
    KeySym one = *next++;
    XChangeKeyboardMapping(display, code, 1, &one, 1);
  }
  XFree(map);
  XSync(display, False);
}

void Press(Display* display, KeySym keysym, bool shift = false) {
  const KeyCode shift_key = XKeysymToKeycode(display, XK_Shift_L);
  const KeyCode key = XKeysymToKeycode(display, keysym);
  if (shift) XTestFakeKeyEvent(display, shift_key, True, 0);
  XTestFakeKeyEvent(display, key, True, 0);
  XTestFakeKeyEvent(display, key, False, 0);
  if (shift) XTestFakeKeyEvent(display, shift_key, False, 0);
  XSync(display, False);
}

std::string Typed(Machine& machine, int ms) {
  std::string typed;
  for (auto begin = Clock::now(); Clock::now() - begin < std::chrono::milliseconds(ms);) {
    machine.Idle();
    for (std::string key; !(key = machine.keyboard().Read()).empty();) typed += key;
  }
  return typed;
}

TEST(WindowAccents, DeadKeysAndTheComposeKeyTypeAccentedLetters) {
  test::VirtualDisplay x;
  std::string why;
  if (!x.Start(why)) GTEST_SKIP() << why;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x.display(), &event_base, &error_base, &major, &minor)) {
    GTEST_SKIP() << "the virtual display has no XTEST";
  }
  AddKeys(x.display(), {XK_dead_acute, XK_dead_diaeresis, XK_Multi_key});
  const test::WindowEnvironment environment(
      x, fs::path(TOBERICK_BINARY_DIR) / "window-accents-config");
  // A home without a compose table of the player's own, in a locale whose table is large.
  const fs::path home = fs::path(TOBERICK_BINARY_DIR) / "window-accents-home";
  fs::create_directories(home);
  const char* player_home = std::getenv("HOME");
  const std::string home_before = player_home ? player_home : "";
  setenv("HOME", home.c_str(), 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  {
    std::string error;
    std::unique_ptr<Host> host = sdl::CreateSdlHost(sdl::SdlOptions{}, error);
    ASSERT_TRUE(host) << error;
    Machine machine(*host, MachineOptions{});
    Typed(machine, 500);
    XTestFakeMotionEvent(x.display(), -1, 512, 384, 0);  // the keys go where the pointer is
    XSync(x.display(), False);
    Typed(machine, 100);
    Press(x.display(), XK_y);
    Press(x.display(), XK_dead_acute);
    Press(x.display(), XK_e);
    Press(x.display(), XK_dead_diaeresis);
    Press(x.display(), XK_u, true);
    Press(x.display(), XK_Multi_key);
    Press(x.display(), XK_apostrophe);
    Press(x.display(), XK_a);
    Press(x.display(), XK_n);
    EXPECT_EQ(Typed(machine, 300), "y\x82\x9A\xA0n");  // y é Ü á n

    // F1 pauses; any key ends the pause, and its letter is not the game's. The key comes while
    // the window waits in the pause, from a hand of its own (a connection of its own to the
    // display).
    Press(x.display(), XK_F1);
    std::thread hand([&x] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Display* own = XOpenDisplay(x.name().c_str());
      if (!own) return;
      Press(own, XK_q);
      XCloseDisplay(own);
    });
    const std::string typed_in_pause = Typed(machine, 600);
    hand.join();
    EXPECT_EQ(typed_in_pause + Typed(machine, 100), "");
    Press(x.display(), XK_n);
    EXPECT_EQ(Typed(machine, 300), "n");
  }
  unsetenv("LC_ALL");
  setenv("HOME", home_before.c_str(), 1);
  std::error_code ignored;
  fs::remove_all(home, ignored);
}

#endif

}  // namespace
}  // namespace tob
