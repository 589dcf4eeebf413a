/*
 * Compiles drawing source text into entries made of a header and a list of (x, y) records, and
 * reports the first mistake by throwing SourceError with its place. CompileArtFolder reads
 * order.txt, compiles each listed file through CompileSource and checks the record count against
 * the room at that position. CompileSource feeds numbered lines to one Compiler, which tries each
 * first as a header statement and then as a drawing statement, and takes the result with Finish at
 * the end. Records are kept in statement order, since a command and its operands are recognised
 * only by following one another.
 */
#include "drawing_source.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "artplot/drawing_library.h"

namespace tob::dwgc {
namespace {

using artplot::Record;

// The carriage return counts as blank because files are read in binary and split at the newline
// alone, so a CRLF line still ends in one.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Returns a view into the caller's text, which must outlive it; an all-blank input gives an empty
// view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A '#' at the start or after a blank begins a comment, so "name Ghost  # slot 13" names Ghost.
std::string_view StripComment(std::string_view line) {
  // A '#' inside a word stays: "title Room#2 # draft" keeps "title Room#2 ", and the caller trims
  // the blank left at the end.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// Runs of blanks count as one separator, so " 10   20 " gives "10" and "20", and blank text gives
// an empty list. The words are views into s.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    std::size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Holds the state of one source while it is compiled. Use a new one for each source: header
// statements already seen and records collected so far are never reset.
class Compiler {
 public:
  Compiler(const std::string& where, const std::string& fallback_title) : where_(where) {
    // The fallback title is set without Once, so a title statement can still replace it.
    entry_.origin = where;
    entry_.header.title = fallback_title;
  }

  void Line(int number, std::string_view raw) {
    // Set before anything can fail, and for blank lines too, so that Fail names the line being
    // read.
    line_ = number;
    std::string_view text = Trim(StripComment(raw));
    if (text.empty()) return;
    std::size_t space = text.find_first_of(" \t");
    std::string_view keyword = text.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? "" : Trim(text.substr(space));
    // Header gets the rest unsplit, so a title keeps its inner spaces; only drawing statements are
    // cut into words.
    if (Header(keyword, rest)) return;
    Statement(keyword, Words(rest));
  }

  // Call once, after the last line: the entry is moved out. The size is checked before the cast
  // because the count is a signed 16-bit field.
  SourceEntry Finish() {
    if (entry_.records.size() > 32767) Fail("more records than a count field can hold");
    entry_.header.count = static_cast<int16_t>(entry_.records.size());
    return std::move(entry_);
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    throw SourceError(where_ + ":" + std::to_string(line_) + ": " + message);
  }

  // Converts a whole word to a number within lo..hi. Callers that narrow the range must stay
  // within 16 bits, or the final cast would change the value.
  int16_t Int(std::string_view word, int lo = -32768, int hi = 32767) const {
    int value = 0;
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    // from_chars does not accept a leading plus, so it is stepped over here.
    if (!word.empty() && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Comparing ptr with end refuses trailing characters: "12x" parses as 12 but stops one short.
    if (ec != std::errc() || ptr != end || begin == end) {
      Fail("'" + std::string(word) + "' is not a whole number");
    }
    if (value < lo || value > hi) {
      Fail(std::string(word) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    return static_cast<int16_t>(value);
  }

  // A text field of the file: the reader ends a field at a double quote, so none may appear.
  std::string Text(std::string_view keyword, std::string_view rest) const {
    if (rest.find('"') != std::string_view::npos) {
      Fail(std::string(keyword) + " text may not contain a double quote");
    }
    return std::string(rest);
  }

  void Once(std::string_view keyword) {
    for (const std::string& seen : seen_headers_) {
      if (seen == keyword) Fail("second '" + std::string(keyword) + "' statement");
    }
    seen_headers_.emplace_back(keyword);
  }

  bool Header(std::string_view keyword, std::string_view rest) {
    artplot::EntryHeader& h = entry_.header;
    if (keyword == "title") {
      Once(keyword);
      // A blank title line would be skipped by the reader and the count taken for the title.
      if (rest.empty()) Fail("title needs a text");
      h.title = Text(keyword, rest);
    } else if (keyword == "note") {
      Once(keyword);
      h.note = Text(keyword, rest);
    } else if (keyword == "name") {
      Once(keyword);
      h.name = Text(keyword, rest);
    } else if (keyword == "sound") {
      Once(keyword);
      std::istringstream in{std::string(rest)};
      float value = 0;
      std::string tail;
      // The second read has to fail: "sound 3 4" leaves "4" for tail and is refused.
      if (!(in >> value) || (in >> tail)) Fail("sound needs one number");
      h.sound = value;
    } else if (keyword == "box") {
      Once(keyword);
      auto w = Words(rest);
      if (w.size() != 2) Fail("box needs a width and a height");
      h.box_width = Int(w[0]);
      h.box_height = Int(w[1]);
    } else {
      return false;
    }
    return true;
  }

  // Must run before a statement indexes its arguments, as the words are not bounds-checked
  // afterwards.
  void Arity(std::string_view keyword, const std::vector<std::string_view>& args,
             std::size_t n) const {
    if (args.size() != n) {
      Fail(std::string(keyword) + " takes " + std::to_string(n) + " number" + (n == 1 ? "" : "s") +
           ", got " + std::to_string(args.size()));
    }
  }

  void Add(int x, int y) {
    entry_.records.push_back(Record{static_cast<int16_t>(x), static_cast<int16_t>(y)});
  }
  // Commands are told from points by a negative x: "pen 3" becomes the record (-32, 3).
  void Command(int code, int parameter) { Add(-code, parameter); }
  void Point(std::string_view x, std::string_view y) {
    // A negative x would be read back as a command.
    Add(Int(x, 0, 32767), Int(y));
  }

  void Statement(std::string_view k, const std::vector<std::string_view>& a) {
    // Statements with one parameter that become a single command record.
    struct Simple {
      std::string_view keyword;
      int code;
    };
    static constexpr Simple kSimple[] = {{"dot", 13},       {"pen", 32},        {"connect", 60},
                                         {"join", 62},      {"pick", 77},       {"boxes", 82},
                                         {"boxwidth", 247}, {"boxheight", 248}, {"shape", 249},
                                         {"density", 250},  {"setting", 285},   {"pause", 290}};
    for (const Simple& s : kSimple) {
      if (k == s.keyword) {
        Arity(k, a, 1);
        Command(s.code, Int(a[0]));
        return;
      }
    }
    if (k == "at") {
      Arity(k, a, 2);
      Point(a[0], a[1]);
    } else if (k == "nop") {
      Arity(k, a, 0);
      Command(1, 0);
    } else if (k == "colour" || k == "color") {
      Arity(k, a, 1);
      int c = Int(a[0], 0, 15);
      // Gives the character code of the hexadecimal digit: colour 7 is 55, '7', and colour 12 is
      // 67, 'C', stored as (-67, 0).
      Command(c <= 9 ? 48 + c : 55 + c, 0);
    } else if (k == "circles") {
      // One command followed by two operand records: "circles 3 5 7 9" gives (-73, 3), (5, 0), (7,
      // 9). Operands go through Add, not Point, so they may be negative.
      Arity(k, a, 4);
      Command(73, Int(a[0]));
      Add(Int(a[1]), 0);
      Add(Int(a[2]), Int(a[3]));
    } else if (k == "fill") {
      Arity(k, a, 2);
      Command(80, 0);
      Add(Int(a[0]), Int(a[1]));
    } else if (k == "tile") {
      Arity(k, a, 2);
      Command(280, 0);
      Add(Int(a[0]), Int(a[1]));
    } else if (k == "raw") {
      // Writes the pair as it stands, negative x included, so "raw -13 4" yields the same record
      // as "dot 4".
      Arity(k, a, 2);
      Add(Int(a[0]), Int(a[1]));
    } else if (k == "line") {
      Arity(k, a, 5);
      int16_t size = Int(a[0]);
      Point(a[1], a[2]);
      Command(32, size);
      Point(a[3], a[4]);
      Command(32, size);
    } else if (k == "poly") {
      // A size plus whole pairs is an odd number of words, and two points make at least five.
      if (a.size() < 5 || a.size() % 2 != 1) {
        Fail("poly takes a size and at least two points (x y pairs)");
      }
      int16_t size = Int(a[0]);
      Point(a[1], a[2]);
      Command(32, size);
      // Only the first and last points are followed by the pen command; the points between stand
      // alone.
      for (std::size_t i = 3; i < a.size(); i += 2) Point(a[i], a[i + 1]);
      Command(32, size);
    } else if (k == "paint") {
      Arity(k, a, 4);
      Point(a[0], a[1]);
      Command(80, 0);
      Add(Int(a[2]), Int(a[3]));
    } else if (k == "disc") {
      Arity(k, a, 3);
      Point(a[0], a[1]);
      Command(13, Int(a[2]));
    } else {
      Fail("unknown statement '" + std::string(k) + "'");
    }
  }

  std::string where_;
  int line_ = 0;
  SourceEntry entry_;
  // Owned copies of the keywords, so they do not depend on the source text.
  std::vector<std::string> seen_headers_;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path.string() + ": cannot be read");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class Each>
void ForEachLine(std::string_view text, Each&& each) {
  // Numbers start at 1 and empty lines are counted, which keeps messages in step with an editor. A
  // final newline adds no extra line.
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    each(++number, text.substr(pos, end - pos));
    pos = end + 1;
  }
}

}  // namespace

SourceEntry CompileSource(std::string_view text, const std::string& where,
                          const std::string& fallback_title) {
  Compiler compiler(where, fallback_title);
  ForEachLine(text, [&](int number, std::string_view line) { compiler.Line(number, line); });
  return compiler.Finish();
}

std::vector<SourceEntry> CompileArtFolder(const std::filesystem::path& folder) {
  const std::filesystem::path order_path = folder / "order.txt";
  const std::string order = ReadText(order_path);
  std::vector<SourceEntry> entries;
  ForEachLine(order, [&](int number, std::string_view raw) {
    std::string_view name = Trim(StripComment(raw));
    if (name.empty()) return;
    const std::string where = order_path.string() + ":" + std::to_string(number);
    // Refuses separators and dot names, so that a listed name stays a direct child of the folder.
    if (name.find_first_of(" \t/\\") != std::string_view::npos || name == "." || name == "..") {
      throw SourceError(where + ": '" + std::string(name) + "' is not a file name of the folder");
    }
    const std::filesystem::path path = folder / std::string(name);
    if (!std::filesystem::is_regular_file(path)) {
      throw SourceError(where + ": " + std::string(name) + " does not exist");
    }
    SourceEntry entry = CompileSource(ReadText(path), path.string(), path.stem().string());
    // The position counts from 1 and decides the capacity, so moving a line in order.txt can make
    // an unchanged source too large.
    const int place = static_cast<int>(entries.size()) + 1;
    const int capacity = artplot::CapacityOfEntry(place);
    if (entry.header.count > capacity) {
      throw SourceError(path.string() + ": " + std::to_string(entry.header.count) +
                        " records, but entry " + std::to_string(place) + " holds at most " +
                        std::to_string(capacity));
    }
    entries.push_back(std::move(entry));
  });
  if (entries.size() < 5) {
    throw SourceError(
        order_path.string() + ": lists " + std::to_string(entries.size()) +
        " sources; the game needs the board, three overlays and at least one picture");
  }
  return entries;
}

}  // namespace tob::dwgc
