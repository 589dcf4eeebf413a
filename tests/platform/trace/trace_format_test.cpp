/*
 * Fixes the exact form of trace output: how Trace::Quote escapes a string, and which line each
 * call on a Trace hands to its sink.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/trace/trace.h"

namespace tob {
namespace {

TEST(TraceQuote, EscapesWhatIsNotPlainAscii) {
  struct Case {
    std::string in;
    const char* out;
  };
  // Quotes and backslashes get a backslash; control bytes, DEL and bytes above 0x7F become \x and
  // two upper-case hex digits. The explicit length 3 keeps the leading zero byte from ending the
  // string.
  for (const Case& c : {Case{"It's your turn", "\"It's your turn\""},
                        {"say \"hi\"", "\"say \\\"hi\\\"\""},
                        {"a\\b", "\"a\\\\b\""},
                        {"\xC9\xCD\xBB", "\"\\xC9\\xCD\\xBB\""},
                        {std::string("\0\x1b\x7f", 3), "\"\\x00\\x1B\\x7F\""},
                        {"", "\"\""}}) {
    EXPECT_EQ(Trace::Quote(c.in), c.out);
  }
}

TEST(TraceLines, HaveTheirDocumentedForm) {
  std::vector<std::string> lines;
  Trace trace;
  trace.TextPrinted(0, 1, 1, 7, "dropped: no sink yet");
  trace.SetSink([&lines](const std::string& line) { lines.push_back(line); });
  trace.TextPrinted(1, 24, 3, 14, "Hi \"you\"");
  trace.Tone(12.34567, 261.6256, 9.1032);
  trace.Music("MB T120");
  trace.Mode("graphics 1 0");
  trace.Palette(false);
  trace.PageCopy(1, 0);
  trace.File("missing", "TOBERICK.MSC");
  trace.Line("anything");
  // The start time is rounded to four decimals, the other two numbers of a tone to two: 9.1032
  // becomes 9.10. Comparing whole lists also catches extra, missing or reordered lines.
  const std::vector<std::string> expected = {"text 1 24 3 14 \"Hi \\\"you\\\"\"",
                                             "tone 12.3457 261.63 9.10",
                                             "music \"MB T120\"",
                                             "mode graphics 1 0",
                                             "palette refused",
                                             "page copy 1 0",
                                             "file missing TOBERICK.MSC",
                                             "anything"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace tob
