// libFuzzer target for the field reader every text file of the game goes through. The first
// byte picks how each field is read (text, number, 16-bit number); the rest is the file. What
// the reader promises is checked, not only that it survives: a field is never longer than the
// file, AtEnd() is true exactly when the next read runs past the end, and a number read is
// finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/errors.h"
#include "platform/files/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t plan = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  tob::FieldReader reader(text);
  int refused = 0;
  for (int field = 0; field < 4096; ++field) {
    const bool at_end = reader.AtEnd();
    try {
      switch ((plan >> (2 * (field % 4))) & 3) {
        case 0:
        case 3:
          if (reader.ReadField().size() > text.size()) std::abort();
          break;
        case 1:
          if (!std::isfinite(reader.ReadNumber())) std::abort();
          break;
        case 2:
          reader.ReadInt16();
          break;
      }
      if (at_end) std::abort();  // AtEnd() said nothing was left
    } catch (const tob::MachineError& e) {
      if (e.code() == tob::kInputPastEnd) {
        if (!at_end) std::abort();
        break;
      }
      if (e.code() != tob::kTypeMismatch) std::abort();
      // Each refusal is an exception, which costs far more than a field: a few are enough to
      // show that reading goes on correctly after one.
      if (++refused > 16) break;
    }
  }
  return 0;
}
