// libFuzzer target: any bytes as a headless script, and as a key name. A script either parses
// or is refused with a message naming its line; a key name is a key or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/key_names.h"
#include "hosts/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<tob::headless::ScriptCommand> commands;
  std::string error;
  if (!tob::headless::ParseScript(text, commands, error) && error.empty()) std::abort();
  for (const tob::headless::ScriptCommand& c : commands)
    if (c.line < 1 || c.seconds < 0 || c.seconds != c.seconds) std::abort();
  // Key names come one to a word in scripts; the fuzzer also tries the whole input as one.
  (void)tob::headless::ParseKeyName(text);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(" \n", start);
    if (end == std::string_view::npos) end = text.size();
    (void)tob::headless::ParseKeyName(text.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
