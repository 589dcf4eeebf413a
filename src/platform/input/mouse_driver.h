#pragma once
// The int 33h mouse driver and its entry in the real-mode interrupt vector table. The host feeds
// it the pointer position (in 640 x 350 screen pixels) and the buttons; the program reaches it
// only through Int33 with four 16-bit registers.
#include <cstdint>
#include <vector>

namespace tob {

class RecordReader;
class RecordWriter;

struct MouseRegisters {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

enum class MouseVector {
  kNone,    // vector 0000:0000, no driver
  kIret,    // the vector points at an IRET byte (CFh): no driver
  kDriver,  // a resident driver
};

// The buttons a host holds, as bits of SetHostButtons (and of function 3's BX).
inline constexpr uint16_t kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;

class MouseDriver {
 public:
  // The driver case and the button count its reset reports (0xFFFF allowed).
  void Configure(MouseVector vector, uint16_t buttons);

  // Reads a byte of the first megabyte as the program sees it: the vector table at 0000:00CC
  // (offset, low byte first) and 0000:00CE (segment), and the byte at the vector's target.
  uint8_t PeekByte(uint16_t segment, uint16_t offset) const;

  // Functions 0 (reset), 1 (show), 2 (hide), 3 (position and buttons), 4 (set position),
  // 7 and 8 (ranges); other functions leave the registers unchanged.
  void Int33(MouseRegisters& regs);

  // --- Host side ---
  void SetHostPosition(int x, int y);  // clamped to the ranges of functions 7 and 8
  void SetHostButtons(uint16_t bits);  // kLeftButton | kRightButton | kMiddleButton
  bool pointer_visible() const { return show_count_ > 0; }
  uint16_t host_buttons() const { return button_bits_; }
  int x() const { return x_; }
  int y() const { return y_; }
  bool installed() const { return vector_ == MouseVector::kDriver; }
  // How often the program has placed the pointer (function 4): the window moves the host's
  // pointer along so the hand continues from there.
  uint64_t placements() const { return placements_; }
  // How often the program has read the buttons (function 3): a host holds a short click down
  // until the program has seen it.
  uint64_t status_reads() const { return status_reads_; }
  // Every function number called, in order, for tests.
  const std::vector<uint16_t>& calls() const { return calls_; }

  // A kept game: what the program set (pointer position, ranges, shown count); not the driver's
  // kind, nor the buttons the host holds. Restore changes nothing when refused (RecordError).
  void Save(RecordWriter& out) const;
  void Restore(RecordReader& in);

 private:
  void Clamp();
  MouseVector vector_ = MouseVector::kNone;
  uint16_t buttons_count_ = 2;
  uint16_t button_bits_ = 0;
  int x_ = 320, y_ = 175;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 349;
  int show_count_ = 0;
  uint64_t placements_ = 0;
  uint64_t status_reads_ = 0;  // the driver's own counter: shown when above 0
  std::vector<uint16_t> calls_;
};

}  // namespace tob
