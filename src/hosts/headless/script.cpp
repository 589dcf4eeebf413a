/*
 * Turns the text of a script into a list of commands, or into one message naming the first bad
 * line. ParseScript cuts the text into lines, skips blank ones and comments, and hands the others
 * to ParseArguments, which finds the command's row in kCommands and calls its reader. The readers
 * take words in order from a shared Words cursor, so what one step leaves unread is what the next
 * one sees. Repeat and end are paired by their indices in the output list, which the runner uses
 * to jump.
 */
#include "hosts/headless/script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace tob::headless {

namespace {

constexpr const char* kBadQuote =
    "a quoted text that is not closed or holds an escape other than \\\" \\\\ \\xNN";

// Reads one line's words. A text argument is either the rest of the line (blanks around it
// dropped) or a double-quoted text with \" \\ and \xNN escapes, after which more words may follow.
class Words {
 public:
  // Keeps a view and no copy: the text behind line must outlive the Words.
  explicit Words(std::string_view line) : line_(line) {}

  void SkipBlanks() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= line_.size();
  }
  // Gives an empty string at the end of the line, which the readers refuse as a missing argument.
  std::string Word() {
    SkipBlanks();
    const std::size_t start = pos_;
    while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t') ++pos_;
    return std::string(line_.substr(start, pos_ - start));
  }
  // Takes what is left and puts the cursor at the end, so that AtEnd holds afterwards.
  std::string Rest() {
    SkipBlanks();
    std::string_view rest = line_.substr(pos_);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    pos_ = line_.size();
    return std::string(rest);
  }
  // A text argument; nothing when a quoted text is not closed or holds a bad escape.
  std::optional<std::string> Text(bool& quoted) {
    SkipBlanks();
    // A quote counts only as the first character. Without it the rest of the line is taken as
    // written, escapes included, so type \x41 gives four characters and not an A.
    quoted = pos_ < line_.size() && line_[pos_] == '"';
    if (!quoted) return Rest();
    std::string out;
    for (++pos_; pos_ < line_.size(); ++pos_) {
      const char c = line_[pos_];
      if (c == '"') {
        // Steps past the closing quote, so that a time-out after it can be read as the next word.
        ++pos_;
        return out;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (++pos_ >= line_.size()) return std::nullopt;
      const char e = line_[pos_];
      if (e == '"' || e == '\\') {
        out += e;
      } else if ((e == 'x' || e == 'X') && pos_ + 2 < line_.size() &&
                 std::isxdigit(static_cast<unsigned char>(line_[pos_ + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(line_[pos_ + 2]))) {
        out += static_cast<char>(std::stoi(std::string(line_.substr(pos_ + 1, 2)), nullptr, 16));
        // Leaves the cursor on the second hex digit; the loop's own step then moves past it. A
        // quoted \x41 adds the one byte 65.
        pos_ += 2;
      } else {
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

// The whole word must be a number: 12a, +5, an empty word and a value too large for int all give
// nothing, while -1 is read.
std::optional<int> Int(const std::string& word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The longest a pass or a wait may be: a day of virtual time.
constexpr double kLongestSeconds = 24 * 3600.0;

// Seconds; nothing when the word is none, with the range said in out_of_range for a number
// outside it.
std::optional<double> Seconds(const std::string& word, std::string* out_of_range = nullptr) {
  double value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  // A word such as 1e999 is a number though no double holds it, so it gets the message about the
  // range, as -5 and inf do. A word such as soon is no number and leaves out_of_range alone.
  const bool number =
      !word.empty() && ptr == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
  if (!number || ec != std::errc() || !std::isfinite(value) || value < 0 ||
      value > kLongestSeconds) {
    if (number && out_of_range != nullptr) *out_of_range = " from 0 to 86400 (a day), not " + word;
    return std::nullopt;
  }
  return value;
}

// The arguments of one command as they are read into it. Each reader returns the reason when
// the words are wrong, "" when they are right.
struct Arguments {
  Words& words;
  ScriptCommand& cmd;

  std::string Position() {
    // Both words are taken before either is checked; a missing one is empty and fails in Int.
    // Negative positions pass.
    const auto x = Int(words.Word());
    const auto y = Int(words.Word());
    if (!x || !y) return "expected the pixel position X Y";
    cmd.x = *x;
    cmd.y = *y;
    return "";
  }
  std::string Row() {
    const auto r = Int(words.Word());
    if (!r || *r < 1 || *r > 25) return "expected a row 1..25";
    cmd.row = *r;
    return "";
  }
  // The text to look for, then, for the waiting commands only, a time-out after a quoted text.
  std::string TextAndTimeout(bool waits) {
    bool quoted = false;
    const auto text = words.Text(quoted);
    if (!text) return kBadQuote;
    if (text->empty()) return "expected the text to look for";
    cmd.text = *text;
    cmd.seconds = kDefaultWaitSeconds;
    // A time-out needs a quoted text. wait-row 5 "Ready" 10 looks for Ready for up to 10 seconds,
    // but wait-row 5 Ready 10 looks for the text Ready 10 for the default 60.
    if (quoted && !words.AtEnd()) {
      if (!waits) return "unexpected words after the text";
      std::string range;
      const auto s = Seconds(words.Word(), &range);
      if (!s) return "expected the time-out in seconds after the text" + range;
      cmd.seconds = *s;
    }
    return "";
  }
};

std::string KeyArguments(Arguments& a) {
  // Blanks at the end are dropped, so the space bar has to be named: key Space.
  const std::string key = a.words.Rest();
  const auto press = ParseKeyName(key);
  if (!press) return "unknown key name '" + key + "'";
  a.cmd.keys.push_back(*press);
  return "";
}

std::string TypeArguments(Arguments& a) {
  bool quoted = false;
  const auto text = a.words.Text(quoted);
  if (!text) return kBadQuote;
  if (text->empty()) return "nothing to type";
  // One key for each byte, also where an encoding uses several bytes for a character. The text is
  // not empty here, so the runner finds at least keys[0].
  for (char c : *text) a.cmd.keys.push_back(KeyPress{static_cast<uint8_t>(c), false, 0});
  a.cmd.text = *text;
  return "";
}

std::string ClickArguments(Arguments& a) {
  const std::string which = a.words.Word();
  if (which == "left") {
    a.cmd.buttons = 1;
  } else if (which == "right") {
    a.cmd.buttons = 2;
  } else if (which == "middle") {
    a.cmd.buttons = 4;
  } else if (which == "both") {
    // The values are bits: left and right together are 1 + 2 = 3.
    a.cmd.buttons = 3;
  } else {
    return "expected left, right, middle or both";
  }
  return a.Position();
}

std::string MoveArguments(Arguments& a) { return a.Position(); }

std::string PassArguments(Arguments& a) {
  std::string range;
  const auto s = Seconds(a.words.Word(), &range);
  if (!s) return "expected the seconds to pass" + range;
  a.cmd.seconds = *s;
  return "";
}

std::string WaitRowArguments(Arguments& a) {
  // The row must be read before the text, which may take all that is left of the line.
  if (std::string e = a.Row(); !e.empty()) return e;
  return a.TextAndTimeout(true);
}

std::string ExpectRowArguments(Arguments& a) {
  if (std::string e = a.Row(); !e.empty()) return e;
  return a.TextAndTimeout(false);
}

// A text to look for in the trace or the overlay, with a time-out when the command waits.
std::string WaitTextArguments(Arguments& a) { return a.TextAndTimeout(true); }

std::string ExpectTextArguments(Arguments& a) { return a.TextAndTimeout(false); }

std::string ScreenshotArguments(Arguments& a) {
  std::string& name = a.cmd.text;
  name = a.words.Rest();
  // The runner joins this name to the screenshot folder. A slash could lead out of it, and an
  // absolute path would replace the folder altogether.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return "expected a plain file name for the picture";
  }
  return "";
}

std::string ExpectPixelArguments(Arguments& a) {
  if (std::string e = a.Position(); !e.empty()) return e;
  const auto attribute = Int(a.words.Word());
  if (!attribute || *attribute < -1 || *attribute > 15) {
    return "expected an attribute 0..15 (or -1 outside the screen)";
  }
  a.cmd.attribute = *attribute;
  return "";
}

std::string AidArguments(Arguments& a) {
  const std::string which = a.words.Word();
  const auto aid = ParseAidName(which);
  if (!aid) return "expected symbols, hint, palette or scoreboard";
  a.cmd.aid = *aid;
  const std::string state = a.words.Word();
  if (state != "on" && state != "off") return "expected on or off";
  a.cmd.on = state == "on";
  return "";
}

std::string MarkArguments(Arguments& a) {
  const std::string which = a.words.Word();
  const auto shape = ParseMarkShapeName(which);
  if (!shape) return "unknown mark '" + which + "'";
  a.cmd.shape = *shape;
  // The runner names the shape by this word when the check fails.
  a.cmd.text = which;
  return a.Position();
}

std::string ChooseArguments(Arguments& a) {
  bool quoted = false;
  const auto text = a.words.Text(quoted);
  if (!text) return kBadQuote;
  if (text->empty()) return "expected the label of a choice";
  a.cmd.text = *text;
  return "";
}

std::string RepeatArguments(Arguments& a) {
  const auto n = Int(a.words.Word());
  // 0 is allowed and makes the runner skip the block.
  if (!n || *n < 0) return "expected how many times, 0 or more";
  a.cmd.count = *n;
  return "";
}

std::string NoArguments(Arguments&) { return ""; }

// Every command of a script: its name, its kind and the reader of its arguments. A new command
// is one row here and its case in the runner.
struct CommandSyntax {
  std::string_view name;
  ScriptCommand::Kind kind;
  std::string (*arguments)(Arguments&);
};
constexpr CommandSyntax kCommands[] = {
    {"key", ScriptCommand::kKey, KeyArguments},
    {"type", ScriptCommand::kType, TypeArguments},
    {"click", ScriptCommand::kClick, ClickArguments},
    {"move", ScriptCommand::kMove, MoveArguments},
    {"pass", ScriptCommand::kPass, PassArguments},
    {"wait-row", ScriptCommand::kWaitRow, WaitRowArguments},
    {"expect-row", ScriptCommand::kExpectRow, ExpectRowArguments},
    {"expect-no-row", ScriptCommand::kExpectNoRow, ExpectRowArguments},
    {"wait-trace", ScriptCommand::kWaitTrace, WaitTextArguments},
    {"expect-trace", ScriptCommand::kExpectTrace, ExpectTextArguments},
    {"expect-no-trace", ScriptCommand::kExpectNoTrace, ExpectTextArguments},
    {"screenshot", ScriptCommand::kScreenshot, ScreenshotArguments},
    {"expect-pixel", ScriptCommand::kExpectPixel, ExpectPixelArguments},
    {"aid", ScriptCommand::kAid, AidArguments},
    {"wait-overlay", ScriptCommand::kWaitOverlay, WaitTextArguments},
    {"expect-overlay", ScriptCommand::kExpectOverlay, ExpectTextArguments},
    {"expect-no-overlay", ScriptCommand::kExpectNoOverlay, ExpectTextArguments},
    {"expect-mark", ScriptCommand::kExpectMark, MarkArguments},
    {"expect-no-mark", ScriptCommand::kExpectNoMark, MarkArguments},
    {"choose", ScriptCommand::kChoose, ChooseArguments},
    {"wait-awaiting", ScriptCommand::kWaitAwaiting, WaitTextArguments},
    {"expect-awaiting", ScriptCommand::kExpectAwaiting, ExpectTextArguments},
    {"repeat", ScriptCommand::kRepeat, RepeatArguments},
    {"end", ScriptCommand::kEnd, NoArguments},
    {"kill", ScriptCommand::kKill, NoArguments},
};

// Parses the arguments of one command into cmd; returns the reason when they are wrong.
std::string ParseArguments(const std::string& name, Words& words, ScriptCommand& cmd) {
  for (const CommandSyntax& syntax : kCommands) {
    // Command names must match exactly, letter case included, unlike the names of keys.
    if (syntax.name != name) continue;
    cmd.kind = syntax.kind;
    // Arguments refers to the caller's words, so the check for left-over words below sees how far
    // the reader got.
    Arguments arguments{words, cmd};
    if (std::string reason = syntax.arguments(arguments); !reason.empty()) return reason;
    if (!words.AtEnd()) return "unexpected words at the end of the line";
    return "";
  }
  return "unknown command '" + name + "'";
}

}  // namespace

bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
  int line_number = 0;
  std::vector<std::size_t> open;  // the repeats whose end is still to come
  while (!text.empty()) {
    // Blank lines and comments are counted too, so the number is the one an editor shows.
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Lines may end in CR LF; the CR would otherwise become part of the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Words words(line);
    if (words.AtEnd()) continue;
    const std::string name = words.Word();
    // A # makes a comment only as the first character after the blanks; further on it is an
    // argument, as in key #.
    if (name.starts_with("#")) continue;
    ScriptCommand cmd;
    cmd.line = line_number;
    cmd.source = std::string(line);
    if (std::string reason = ParseArguments(name, words, cmd); !reason.empty()) {
      // On failure out keeps the commands of the lines before the bad one.
      error = std::to_string(line_number) + ": " + reason;
      return false;
    }
    // The command is not in out yet, so the size is the index it is about to get.
    if (cmd.kind == ScriptCommand::kRepeat) open.push_back(out.size());
    if (cmd.kind == ScriptCommand::kEnd) {
      if (open.empty()) {
        error = std::to_string(line_number) + ": an end without its repeat";
        return false;
      }
      // Links both ways before the end is added. For repeat 3, key Enter and end at indices 0, 1
      // and 2, the end gets partner 0 and the repeat gets partner 2. Taking the repeat opened last
      // lets blocks nest.
      cmd.partner = open.back();
      out[open.back()].partner = out.size();
      open.pop_back();
    }
    out.push_back(std::move(cmd));
  }
  if (!open.empty()) {
    // Names the innermost of the repeats still open.
    error = std::to_string(out[open.back()].line) + ": a repeat without its end";
    return false;
  }
  return true;
}

}  // namespace tob::headless
