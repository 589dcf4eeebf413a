// A stand-in for a prompt with a pulsing ring around the current marker, for measure-cpu.sh: the
// window (full screen) shows a board-like page and waits as the game waits at a prompt, while a
// ring the size of one around a square pulses on the overlay every half second. Runs until
// killed.
//   toberick-pulse-stand-in
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/overlay.h"
#include "platform/sdl/sdl_host.h"

int main() try {
  tob::SdlOptions options;
  options.fullscreen = true;
  std::string error;
  std::unique_ptr<tob::Host> host = tob::CreateSdlHost(options, error);
  if (!host) {
    std::fprintf(stderr, "toberick-pulse-stand-in: %s\n", error.c_str());
    return 1;
  }
  tob::Machine machine(*host, tob::MachineOptions{});
  tob::Screen& screen = machine.screen();
  screen.SetGraphicsMode(0, 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 14; ++x) {
      screen.FilledBox(20 + x * 44, 20 + y * 38, 60 + x * 44, 52 + y * 38, 1 + (x + y) % 14);
    }
  }
  screen.Locate(24, 10);
  screen.Print("It's your turn Ann. Press <ENTER> to spin.");
  tob::Overlay& overlay = machine.overlay();
  int shown_phase = -1;
  for (;;) {
    const double now = host->Now();
    const int phase = tob::PulsePhase(now);
    if (phase != shown_phase) {
      // A ring around the square at column 6, row 3, a little wider in one phase; it runs out
      // when the phase does, so the window wakes for the next one, as for the game's ring.
      const int grow = phase ? 2 : 0;
      const double next = (static_cast<int>(now / tob::kPulseSeconds) + 1) * tob::kPulseSeconds;
      overlay.SetLayer(tob::OverlayLayer::kNotice,
                       {{tob::MarkShape::kOutline,
                         20 + 6 * 44 - 3 - grow,
                         20 + 3 * 38 - 3 - grow,
                         46 + 2 * grow,
                         38 + 2 * grow,
                         0xFFFFFF,
                         {}}},
                       next);
      shown_phase = phase;
    }
    machine.Idle();
  }
} catch (const tob::ProgramExit& exit) {
  return exit.status;
}
