#include "hosts/headless/stop_signals.h"

#include <signal.h>

#include <array>

namespace tob::headless {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
std::array<struct sigaction, 3> g_before{};
volatile sig_atomic_t g_caught = 0;

void Note(int sig) {
  // Only a flag: the handler may run between any two instructions of the game.
  if (g_caught == 0) g_caught = sig;
}

}  // namespace

StopSignals::StopSignals() {
  g_caught = 0;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &g_before[i]);
    // A signal ignored from the start stays ignored (nohup, a shell's background job).
    if (g_before[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    // The second signal of a kind takes its default action: a run that does not stop by itself
    // can still be stopped at once.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(kSignals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &g_before[i], nullptr);
}

int StopSignals::Caught() { return g_caught; }

void StopSignals::RaiseCaught() {
  const int sig = g_caught;
  if (sig == 0) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &g_before[i], nullptr);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  raise(sig);
}

}  // namespace tob::headless
