/*
 * Turns the text of a script into a list of commands, one for each line that is neither blank nor
 * a comment. ParseScript cuts the text into lines and hands each one to a Words cursor, whose
 * first word names the command. ParseArguments then reads the rest through the same cursor, so its
 * reads must follow the order of the arguments on the line. It returns an empty string for success
 * or a reason, to which ParseScript adds the line number; the first bad line ends the parse.
 */
#include "platform/headless/script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace tob {

namespace {

constexpr const char* kBadQuote =
    "a quoted text that is not closed or holds an escape other than \\\" \\\\ \\xNN";

// Reads one line's words. A text argument is either the rest of the line (blanks around it
// dropped) or a double-quoted text with \" \\ and \xNN escapes, after which more words may follow.
class Words {
 public:
  explicit Words(std::string_view line) : line_(line) {}

  void SkipBlanks() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= line_.size();
  }
  // Returns "" at the end of the line, which Int, Seconds and the name checks below refuse, so a
  // missing argument needs no test of its own.
  std::string Word() {
    SkipBlanks();
    const std::size_t start = pos_;
    while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t') ++pos_;
    return std::string(line_.substr(start, pos_ - start));
  }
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
    quoted = pos_ < line_.size() && line_[pos_] == '"';
    // Without an opening quote the text takes the whole rest of the line, inner quotes and
    // backslashes included, with no escape decoded.
    if (!quoted) return Rest();
    std::string out;
    for (++pos_; pos_ < line_.size(); ++pos_) {
      const char c = line_[pos_];
      if (c == '"') {
        // Steps past the closing quote so that the next Word() or AtEnd() starts behind it.
        ++pos_;
        return out;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character has nothing to escape, so the text counts as bad.
      if (++pos_ >= line_.size()) return std::nullopt;
      const char e = line_[pos_];
      if (e == '"' || e == '\\') {
        out += e;
      } else if ((e == 'x' || e == 'X') && pos_ + 2 < line_.size() &&
                 std::isxdigit(static_cast<unsigned char>(line_[pos_ + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(line_[pos_ + 2]))) {
        // For \x41 the two digits "41" are read in base 16 as 65, the letter A.
        out += static_cast<char>(std::stoi(std::string(line_.substr(pos_ + 1, 2)), nullptr, 16));
        // Stops on the second digit; the loop's own ++pos_ then moves past it.
        pos_ += 2;
      } else {
        return std::nullopt;
      }
    }
    // The line ended before a closing quote was found.
    return std::nullopt;
  }

 private:
  // A view, not a copy: the text given to the constructor must outlive this object.
  std::string_view line_;
  std::size_t pos_ = 0;
};

// Takes the whole word or nothing: "12" gives 12, while "12a" leaves ptr short of the end, "+5" is
// not accepted by from_chars, and a number too large for an int sets ec.
std::optional<int> Int(const std::string& word) {
  int value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// from_chars also reads "inf" and "nan" as doubles, hence the isfinite test. The upper limit is
// one day, 86400 seconds, itself allowed.
std::optional<double> Seconds(const std::string& word) {
  double value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0 ||
      value > 24 * 3600.0) {
    return std::nullopt;
  }
  return value;
}

// Parses the arguments of one command into cmd; returns the reason when they are wrong.
std::string ParseArguments(const std::string& name, Words& words, ScriptCommand& cmd) {
  auto position = [&]() -> std::string {
    // X and Y are read in separate statements because each Word() moves the cursor. Both are
    // consumed before either is checked.
    const auto x = Int(words.Word());
    const auto y = Int(words.Word());
    if (!x || !y) return "expected the pixel position X Y";
    cmd.x = *x;
    cmd.y = *y;
    return "";
  };
  auto row = [&]() -> std::string {
    const auto r = Int(words.Word());
    if (!r || *r < 1 || *r > 25) return "expected a row 1..25";
    cmd.row = *r;
    return "";
  };
  // Set by Text() and read in text_and_timeout to tell whether more words may follow the text.
  bool quoted = false;
  // The text to look for, then, for the waiting commands only, a time-out after a quoted text.
  auto text_and_timeout = [&](bool waits) -> std::string {
    const auto text = words.Text(quoted);
    if (!text) return kBadQuote;
    if (text->empty()) return "expected the text to look for";
    cmd.text = *text;
    // The default stands unless a time-out follows a quoted text. So wait-row 3 "READY" 5 looks
    // for READY for 5 seconds, while wait-row 3 READY 5 looks for "READY 5" with the default.
    cmd.seconds = kDefaultWaitSeconds;
    if (quoted && !words.AtEnd()) {
      if (!waits) return "unexpected words after the text";
      const auto s = Seconds(words.Word());
      if (!s) return "expected the time-out in seconds after the text";
      cmd.seconds = *s;
    }
    return "";
  };
  if (name == "key") {
    cmd.kind = ScriptCommand::kKey;
    // Rest() rather than Word(), so a name with blanks in it reaches ParseKeyName whole.
    const std::string key = words.Rest();
    const auto press = ParseKeyName(key);
    if (!press) return "unknown key name '" + key + "'";
    cmd.keys.push_back(*press);
  } else if (name == "type") {
    cmd.kind = ScriptCommand::kType;
    const auto text = words.Text(quoted);
    if (!text) return kBadQuote;
    if (text->empty()) return "nothing to type";
    // One key press per byte, so escapes can type control codes: \x0D becomes the code 13, which
    // is Enter. The cast keeps bytes from 128 up positive where char is signed.
    for (char c : *text) cmd.keys.push_back(KeyPress{static_cast<uint8_t>(c), false, 0});
    cmd.text = *text;
  } else if (name == "click") {
    cmd.kind = ScriptCommand::kClick;
    const std::string which = words.Word();
    // The buttons are bits: left 1, right 2, middle 4, and both is 1 + 2 = 3.
    if (which == "left")
      cmd.buttons = 1;
    else if (which == "right")
      cmd.buttons = 2;
    else if (which == "middle")
      cmd.buttons = 4;
    else if (which == "both")
      cmd.buttons = 3;
    else
      return "expected left, right, middle or both";
    if (std::string e = position(); !e.empty()) return e;
  } else if (name == "move") {
    cmd.kind = ScriptCommand::kMove;
    if (std::string e = position(); !e.empty()) return e;
  } else if (name == "pass") {
    cmd.kind = ScriptCommand::kPass;
    const auto s = Seconds(words.Word());
    if (!s) return "expected the seconds to pass";
    cmd.seconds = *s;
  } else if (name == "wait-row" || name == "expect-row" || name == "expect-no-row") {
    cmd.kind = name == "wait-row"     ? ScriptCommand::kWaitRow
               : name == "expect-row" ? ScriptCommand::kExpectRow
                                      : ScriptCommand::kExpectNoRow;
    // The row comes before the text, because an unquoted text would swallow everything after it.
    if (std::string e = row(); !e.empty()) return e;
    if (std::string e = text_and_timeout(cmd.kind == ScriptCommand::kWaitRow); !e.empty()) return e;
  } else if (name == "wait-trace" || name == "expect-trace" || name == "expect-no-trace") {
    cmd.kind = name == "wait-trace"     ? ScriptCommand::kWaitTrace
               : name == "expect-trace" ? ScriptCommand::kExpectTrace
                                        : ScriptCommand::kExpectNoTrace;
    if (std::string e = text_and_timeout(cmd.kind == ScriptCommand::kWaitTrace); !e.empty()) {
      return e;
    }
  } else if (name == "screenshot") {
    cmd.kind = ScriptCommand::kScreenshot;
    cmd.text = words.Rest();
    // With no slash, "." or ".." allowed, the text is a single file name and cannot lead into
    // another folder.
    if (cmd.text.empty() || cmd.text.find('/') != std::string::npos || cmd.text == "." ||
        cmd.text == "..") {
      return "expected a plain file name for the picture";
    }
  } else if (name == "expect-pixel") {
    cmd.kind = ScriptCommand::kExpectPixel;
    if (std::string e = position(); !e.empty()) return e;
    const auto a = Int(words.Word());
    // An attribute of -1 is a valid expectation here, so it cannot double as a sign of a bad
    // number; the empty optional does that.
    if (!a || *a < -1 || *a > 15) return "expected an attribute 0..15 (or -1 outside the screen)";
    cmd.attribute = *a;
  } else if (name == "aid") {
    cmd.kind = ScriptCommand::kAid;
    const std::string which = words.Word();
    const auto aid = ParseAidName(which);
    if (!aid) return "expected symbols, hint or palette";
    cmd.aid = *aid;
    const std::string state = words.Word();
    if (state != "on" && state != "off") return "expected on or off";
    cmd.on = state == "on";
  } else if (name == "wait-overlay" || name == "expect-overlay" || name == "expect-no-overlay") {
    cmd.kind = name == "wait-overlay"     ? ScriptCommand::kWaitOverlay
               : name == "expect-overlay" ? ScriptCommand::kExpectOverlay
                                          : ScriptCommand::kExpectNoOverlay;
    if (std::string e = text_and_timeout(cmd.kind == ScriptCommand::kWaitOverlay); !e.empty()) {
      return e;
    }
  } else if (name == "expect-mark" || name == "expect-no-mark") {
    cmd.kind = name == "expect-mark" ? ScriptCommand::kExpectMark : ScriptCommand::kExpectNoMark;
    const std::string which = words.Word();
    const auto shape = ParseMarkShapeName(which);
    if (!shape) return "unknown mark '" + which + "'";
    cmd.shape = *shape;
    cmd.text = which;
    if (std::string e = position(); !e.empty()) return e;
  } else {
    return "unknown command '" + name + "'";
  }
  // Catches extra words after arguments of fixed length, as in "move 10 20 30". Commands that took
  // the rest of the line are already at the end.
  if (!words.AtEnd()) return "unexpected words at the end of the line";
  return "";
}

}  // namespace

// Commands are appended to out, which is not cleared first. On failure it keeps those parsed
// before the bad line, and error reads like "7: expected on or off".
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
  int line_number = 0;
  while (!text.empty()) {
    // Counted before blank lines and comments are skipped, so the number matches the line in the
    // script's text.
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still parsed: end is npos, the line is all that remains,
    // and the empty text ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Drops the carriage return of a CRLF line, which would otherwise stick to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Words words(line);
    if (words.AtEnd()) continue;
    const std::string name = words.Word();
    // Only a first word that starts with # makes a comment, "#note" included; a # later in the
    // line belongs to the arguments.
    if (name.starts_with("#")) continue;
    ScriptCommand cmd;
    cmd.line = line_number;
    cmd.source = std::string(line);
    if (std::string reason = ParseArguments(name, words, cmd); !reason.empty()) {
      error = std::to_string(line_number) + ": " + reason;
      return false;
    }
    out.push_back(std::move(cmd));
  }
  return true;
}

}  // namespace tob
