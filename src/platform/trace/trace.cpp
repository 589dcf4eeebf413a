/*
 * Builds one line of text per event and hands it to the sink without a newline. While no sink is
 * set, each reporting method returns before it builds its line. Printed text and music go through
 * Quote; mode, file and whole lines pass on as given.
 */
#include "platform/trace/trace.h"

#include <cstdio>

namespace tob {

namespace {

std::string Format(const char* format, double a, double b, double c) {
  // snprintf cuts a longer result at 95 characters, so a huge finite hz cannot overrun buf.
  char buf[96];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

}  // namespace

void Trace::TextPrinted(int page, int row, int col, int colour, std::string_view cp437) {
  if (!sink_) return;
  sink_("text " + std::to_string(page) + " " + std::to_string(row) + " " + std::to_string(col) +
        " " + std::to_string(colour) + " " + Quote(cp437));
}

void Trace::Tone(double start, double hz, double ticks) {
  if (!sink_) return;
  sink_(Format("tone %.4f %.2f %.2f", start, hz, ticks));
}

void Trace::Music(std::string_view text) {
  if (!sink_) return;
  sink_("music " + Quote(text));
}

void Trace::Mode(std::string_view line) {
  if (!sink_) return;
  sink_("mode " + std::string(line));
}

void Trace::Palette(bool loaded) {
  if (!sink_) return;
  sink_(loaded ? "palette loaded" : "palette refused");
}

void Trace::PageCopy(int from, int to) {
  if (!sink_) return;
  sink_("page copy " + std::to_string(from) + " " + std::to_string(to));
}

void Trace::File(std::string_view what, std::string_view name) {
  if (!sink_) return;
  sink_("file " + std::string(what) + " " + std::string(name));
}

void Trace::Line(std::string_view line) {
  if (!sink_) return;
  sink_(std::string(line));
}

std::string Trace::Quote(std::string_view cp437) {
  std::string out = "\"";
  for (char c : cp437) {
    // Where char is signed, byte 0x82 would be negative and print sign-extended; the cast makes it
    // \x82. A newline becomes \x0A, so quoted text cannot split an event's line.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 32 && byte < 127) {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", byte);
      out += buf;
    }
  }
  out += '"';
  return out;
}

}  // namespace tob
