#pragma once
// A line per event, for tests and scripts: text printed, tones, music strings, screen modes,
// pages, files. The format of every line is documented in docs/headless.md and stays stable.
#include <functional>
#include <string>
#include <string_view>

namespace tob {

class Trace {
 public:
  using Sink = std::function<void(const std::string& line)>;
  void SetSink(Sink sink) { sink_ = std::move(sink); }
  bool enabled() const { return static_cast<bool>(sink_); }
  // The machine's monotonic seconds, for the time stamp of tone lines.
  void SetClock(std::function<double()> now) { now_ = std::move(now); }

  // text PAGE ROW COL COLOUR "TEXT"
  void TextPrinted(int page, int row, int col, int colour, std::string_view cp437);
  // tone SECONDS HZ TICKS   (start time on the monotonic clock)
  void Tone(double start, double hz, double ticks);
  // music "TEXT"
  void Music(std::string_view text);
  // mode graphics DRAWN SHOWN | mode text COLUMNS
  void Mode(std::string_view line);
  // palette loaded | palette refused
  void Palette(bool loaded);
  // page copy FROM TO
  void PageCopy(int from, int to);
  // file open NAME read|write|binary | file missing NAME | file written NAME
  void File(std::string_view what, std::string_view name);
  // Anything else a component wants to report, as a whole line.
  void Line(std::string_view line);

  // Texts in quotes: printable ASCII as itself, a quote or backslash escaped, other bytes \xNN.
  static std::string Quote(std::string_view cp437);

 private:
  Sink sink_;
  std::function<double()> now_;
};

}  // namespace tob
