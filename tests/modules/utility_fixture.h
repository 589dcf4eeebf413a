#pragma once
// A utility library on a headless machine, with helpers to read back tones and printed text.
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "mmouse/mouse.h"
#include "modules/utility.h"

namespace tob::modules {

struct TracedTone {
  double hz = 0;
  double ticks = 0;
  bool operator==(const TracedTone&) const = default;
};

inline MachineOptions OptionsWith(MouseVector vector) {
  MachineOptions options = headless::HeadlessOptions();
  options.mouse_vector = vector;
  return options;
}

// Keys typed one per idle pass, as a person types while a routine waits: a routine that empties
// the buffer when it starts still gets them. Each key brings its own shift flags.
struct KeyScript {
  struct Key {
    bool extended = false;
    uint8_t code = 0;
    uint8_t shift = 0;
  };
  std::deque<Key> keys;

  KeyScript& Type(const std::string& text) {
    for (char c : text) keys.push_back({false, static_cast<uint8_t>(c), 0});
    return *this;
  }
  KeyScript& Char(uint8_t code, uint8_t shift = 0) {
    keys.push_back({false, code, shift});
    return *this;
  }
  KeyScript& Ext(uint8_t scan_code) {
    keys.push_back({true, scan_code, 0});
    return *this;
  }
  void Feed(Machine& machine) {
    if (keys.empty()) return;
    const Key k = keys.front();
    keys.pop_front();
    machine.keyboard().SetShiftFlags(k.shift);
    if (k.extended) {
      machine.keyboard().PushExtended(k.code);
    } else {
      machine.keyboard().PushChar(k.code);
    }
  }
};

struct UtilityFixture {
  explicit UtilityFixture(const MachineOptions& options = OptionsWith(MouseVector::kNone))
      : hm(options), mouse(hm.machine), util(hm.machine, mouse) {
    mouse.MouseInit(mouse.MousePresent);
  }

  Machine& machine() { return hm.machine; }
  // From now on the script's keys arrive one per idle pass.
  void Script(KeyScript script) {
    script_ = std::move(script);
    hm.host.SetIdleHook([this](Machine& m) { script_.Feed(m); });
  }
  Screen& screen() { return hm.machine.screen(); }
  Keyboard& keys() { return hm.machine.keyboard(); }

  // The tones scheduled since the last call, as the trace lists them (rests at 32000 Hz).
  std::vector<TracedTone> TakeTones() {
    std::vector<TracedTone> tones;
    for (; seen_ < hm.trace_lines.size(); ++seen_) {
      double start = 0;
      TracedTone t;
      if (std::sscanf(hm.trace_lines[seen_].c_str(), "tone %lf %lf %lf", &start, &t.hz, &t.ticks) ==
          3)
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

  headless::HeadlessMachine hm;
  mmouse::Mouse mouse;
  Utility util;
  std::size_t seen_ = 0;
  KeyScript script_;
};

}  // namespace tob::modules
