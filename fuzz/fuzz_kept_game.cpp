// libFuzzer target: any bytes as a kept game. An input that starts as a kept game file does is
// read as the whole file; any other is taken as what such a file carries after its header, and
// given a header and a checksum that fit, so that the reader of the game's state is reached and
// not only the checksum. Whatever the bytes, the reader accepts or refuses with a KeptGameError,
// and a game it accepts goes on from its turn for a few hundred ticks (keys pressed as a
// player would) without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/kept_game.h"
#include "game/run_game.h"
#include "hosts/headless/headless_host.h"
#include "platform/record/byte_record.h"

namespace {

constexpr std::string_view kMagic = "TOBERICK kept game\r\n\x1a";
constexpr uint64_t kData = 0x70f1;

std::string Wrapped(std::string_view payload) {
  tob::RecordWriter out;
  out.Bytes(reinterpret_cast<const uint8_t*>(kMagic.data()), kMagic.size());
  out.U16(tob::game::kKeptGameVersion);
  out.U64(kData);
  out.U32(static_cast<uint32_t>(payload.size()));
  out.Bytes(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
  out.U64(tob::Fnv1a(out.bytes()));
  return out.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tob;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string bytes = input.starts_with("TOBERICK") ? std::string(input) : Wrapped(input);
  game::KeptGame kept;
  try {
    kept = game::ReadKeptGame(bytes, kData);
  } catch (const game::KeptGameError&) {
    return 0;
  }
  headless::HeadlessMachine hm;
  hm.machine.files().set_folder("/nonexistent-toberick-fuzz");
  uint64_t ticks = 0;
  hm.host.SetIdleHook([&ticks](Machine& m) {
    if (++ticks > 400) throw ProgramExit{0};
    if (!m.keyboard().HasKey()) m.keyboard().PushChar(ticks % 3 == 0 ? ' ' : '\r');
  });
  game::RunOptions run;
  run.resume = &kept;
  try {
    game::RunGame(hm.machine, run);
  } catch (const ProgramExit&) {
  } catch (const MachineError&) {
    // A file the game wants and cannot find (the score table of a won game, say) ends it as
    // any missing file does.
  }
  return 0;
}
