#pragma once
// What the game waits for: at each of its waiting points the game says what it accepts (the
// kind of question, the keys that answer it, each with a label, the default, the words on the
// screen), so that a host can offer the same answers as buttons and read the question aloud.
// It is published through the machine as the overlay is, and the game's rules never read it
// back: a button only ever sends the keys listed here, exactly as the keyboard would give them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tob {

enum class WaitKind : uint8_t {
  kNothing,   // the game is busy: nothing to answer
  kYesNo,     // a yes/no question (sound, marks, the prince, play again)
  kSpinMode,  // single, double or triple spin
  kColour,    // a marker colour
  kCorner,    // a start corner
  kName,      // a player's name, typed into a field
  kSpin,      // a player's turn: Enter spins
  kMove,      // the marker's move after a spin
  kContinue,  // a window or message waiting for Space
  kWatch,     // the computer plays, or the game shows something: nothing to press
};
inline constexpr int kWaitKindCount = 10;

// Names for the trace and scripts: "nothing", "yes-no", "spin-mode", "colour", "corner", "name",
// "spin", "move", "continue", "watch".
const char* WaitKindName(WaitKind kind);
std::optional<WaitKind> ParseWaitKindName(std::string_view name);

struct AwaitedKey {
  // As Keyboard::Read gives it: one character code, or a zero byte and the scan code.
  std::string key;
  std::string label;  // what a button says: "Yes", "Green", "Corner 1", "Spin", "A"
  bool operator==(const AwaitedKey&) const = default;
};

struct Awaiting {
  WaitKind kind = WaitKind::kNothing;
  std::vector<AwaitedKey> keys;  // in the order the screen offers them
  std::string default_key;       // what Enter alone chooses (as in keys); empty when none
  // The words on the screen that ask, one entry per line as printed (code page 437).
  std::vector<std::string> words;
  // What the screen shows in no words: the colour just spun ("RED"); empty when nothing.
  std::string note;
  bool operator==(const Awaiting&) const = default;
};

// The one line the trace and scripts know a description by:
//   await KIND [default KEY] [keys KEY "LABEL" ...] [note "TEXT"] [words "LINE" ...]
// KEY is a printable character as itself, else Enter, Esc, Space, Backspace, Tab, Up, Down,
// Left, Right, Home, End, Ins, Del, or \xNN; texts are quoted as in every trace line.
std::string AwaitingLine(const Awaiting& awaiting);
std::string AwaitedKeyName(std::string_view key);

class Keyboard;

// What a button does: puts its key into the keyboard buffer as the keyboard would. False when
// the buffer is full or the key is not one a keyboard gives.
bool PressAwaitedKey(Keyboard& keyboard, std::string_view key);

// The key of the choice labelled label in the description; nothing when none is.
std::optional<std::string> KeyLabelled(const Awaiting& awaiting, std::string_view label);

// A key as Keyboard::Read gives it, for building descriptions.
std::string CharKey(char code);
std::string ExtendedKey(uint8_t scan_code);

}  // namespace tob
