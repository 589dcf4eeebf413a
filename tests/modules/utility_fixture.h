#pragma once
// A utility library on a headless machine, with helpers to read back tones and printed text.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "mmouse/mouse.h"
#include "modules/utility.h"
#include "platform/headless/headless_host.h"

namespace tob::modules {

struct TracedTone {
  double hz = 0;
  double ticks = 0;
  bool operator==(const TracedTone&) const = default;
};

inline MachineOptions OptionsWith(MouseVector vector) {
  MachineOptions options = HeadlessOptions();
  options.mouse_vector = vector;
  return options;
}

struct UtilityFixture {
  explicit UtilityFixture(const MachineOptions& options = OptionsWith(MouseVector::kNone))
      : hm(options), mouse(hm.machine), util(hm.machine, mouse) {
    mouse.MouseInit(mouse.MousePresent);
  }

  Machine& machine() { return hm.machine; }
  Screen& screen() { return hm.machine.screen(); }
  Keyboard& keys() { return hm.machine.keyboard(); }

  // The tones scheduled since the last call, as the trace lists them (rests at 32000 Hz).
  std::vector<TracedTone> TakeTones() {
    std::vector<TracedTone> tones;
    for (; seen_ < hm.trace_lines.size(); ++seen_) {
      double start = 0;
      TracedTone t;
      if (std::sscanf(hm.trace_lines[seen_].c_str(), "tone %lf %lf %lf", &start, &t.hz, &t.ticks) == 3)
        tones.push_back(t);
    }
    return tones;
  }

  // Every text print traced so far, in order.
  std::vector<std::string> TextLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : hm.trace_lines)
      if (line.rfind("text ", 0) == 0) lines.push_back(line);
    return lines;
  }

  std::string Row(int row) { return screen().RowText(screen().drawn_page(), row); }

  // Seconds of virtual time from a start mark.
  double Elapsed(double since) { return hm.host.Now() - since; }

  HeadlessMachine hm;
  mmouse::Mouse mouse;
  Utility util;
  std::size_t seen_ = 0;
};

}  // namespace tob::modules
