#pragma once
// The BIOS keyboard: a type-ahead buffer of 15 keys and the shift-flag byte.
#include <cstdint>
#include <deque>
#include <string>

namespace tob {

// Scan codes of the extended keys the game and its tests use.
namespace scan {
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                         kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kF1 = 59, kF10 = 68;
}

// Shift-flag bits (the low byte of interrupt 16h function 02h).
namespace shiftbit {
inline constexpr uint8_t kRightShift = 1, kLeftShift = 2, kCtrl = 4, kAlt = 8, kScrollLock = 16,
                         kNumLock = 32, kCapsLock = 64, kInsert = 128;
}

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  // --- Host side ---
  // An ordinary key: its character code (Enter 13, Ctrl+Enter 10, Tab 9, Backspace 8, Esc 27,
  // Ctrl+letter 1..26, typed letters as their code page 437 code). False when the buffer is full
  // (the key is lost, as on the PC).
  bool PushChar(uint8_t code);
  // An extended key: a zero followed by the scan code (arrows, Home, Ins, F-keys, Alt+letter).
  bool PushExtended(uint8_t scan_code);
  void SetShiftFlags(uint8_t flags) { shift_flags_ = flags; }

  // --- Program side ---
  // Takes the next key without waiting: "" when none, one character, or "\0" + scan code.
  std::string Read();
  // How often the program has looked for a key with Read(), for tests of what it waits for.
  uint64_t reads() const { return reads_; }
  bool HasKey() const { return !buffer_.empty(); }
  std::size_t Pending() const { return buffer_.size(); }
  // AX after interrupt 16h function 02h: the shift-flag byte in the low byte.
  uint16_t ShiftFlags() const { return shift_flags_; }
  void Flush() { buffer_.clear(); }

 private:
  std::deque<std::string> buffer_;
  uint8_t shift_flags_ = 0;
  uint64_t reads_ = 0;
};

}  // namespace tob
