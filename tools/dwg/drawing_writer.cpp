#include "drawing_writer.h"

#include <cmath>
#include <cstdio>

namespace tob::dwgc {
namespace {

constexpr const char* kLineEnd = "\r\n";

// The reader ends an unquoted field at a comma, so only then does the title need quotes.
std::string TitleLine(const std::string& title) {
  if (title.find(',') != std::string::npos) return "\"" + title + "\"";
  return title;
}

}  // namespace

std::string FormatReal(float value) {
  if (std::floor(value) == value && std::fabs(value) < 1e7f) {
    return std::to_string(static_cast<long>(value));
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  std::string text = buf;
  // BASIC wrote fractions without the leading zero.
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  return text;
}

std::string FormatDrawingFile(const std::vector<SourceEntry>& entries) {
  std::string out;
  for (const SourceEntry& e : entries) {
    const artplot::EntryHeader& h = e.header;
    out += TitleLine(h.title) + kLineEnd;
    out += std::to_string(e.records.size()) + "," + FormatReal(h.sound) + "," +
           std::to_string(h.box_width) + "," + std::to_string(h.box_height) + ",\"" + h.note +
           "\",\"" + h.name + "\"" + kLineEnd;
    const std::size_t n = e.records.size();
    for (std::size_t i = 0; i < n; ++i) {
      out += std::to_string(e.records[i].x) + "," + std::to_string(e.records[i].y);
      const bool line_full = (i + 1) % 10 == 0;
      if (line_full) {
        out += kLineEnd;
      } else {
        out += ",";  // the end marker follows on this line after the last record
      }
    }
    out += "-30,-30,<END>";
    out += kLineEnd;
  }
  return out;
}

}  // namespace tob::dwgc
