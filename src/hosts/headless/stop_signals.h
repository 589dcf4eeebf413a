#pragma once
// A headless run stopped by SIGTERM, SIGINT or SIGHUP ends as a kill would for the game (nothing
// more of it runs) but not for its files: the signal is only noted, the run stops at the
// program's next idle pass, the trace is written out whole, and then the signal is raised again
// so that whoever sent it sees the run end by it. A second signal of the same kind, while the
// first is being served, ends the process at once. A signal ignored when the run starts (nohup, a
// shell's background job) stays ignored.
namespace tob::headless {

class StopSignals {
 public:
  StopSignals();   // takes the three signals over (one StopSignals at a time)
  ~StopSignals();  // gives them back as they were
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal caught, 0 while none was.
  static int Caught();
  // Ends the process by the caught signal, as it would have ended without this; nothing when
  // none was caught.
  void RaiseCaught();
};

}  // namespace tob::headless
