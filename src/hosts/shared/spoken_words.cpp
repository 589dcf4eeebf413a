#include "hosts/shared/spoken_words.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "platform/machine.h"

namespace tob::hosts {
namespace {

// A row that begins as a question's line does (its answer or cursor may follow).
constexpr std::size_t kEnough = 20;

bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// A key written in angle brackets, as the game's prompts name keys, in words.
std::string KeyWord(const std::string& inner) {
  const std::string lower = Lower(inner);
  if (lower == "enter") return "Enter";
  if (lower == "space") return "space";
  if (lower == "key") return "key";
  return inner;
}

// "<ENTER>" and "<G>" become their words; a "<" or ">" that encloses no key is a frame.
std::string WithoutBrackets(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string::npos && close > i + 1 && close - i <= 8 &&
          std::all_of(text.begin() + std::ptrdiff_t(i + 1), text.begin() + std::ptrdiff_t(close),
                      IsAlnum)) {
        out += KeyWord(text.substr(i + 1, close - i - 1));
        i = close;
        continue;
      }
      out += ' ';
    } else if (text[i] == '>') {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

// A word in capitals of two letters or more is shouted on the screen, not spelled out.
std::string QuietCapitals(const std::string& text) {
  std::string out = text;
  for (std::size_t i = 0; i < out.size();) {
    if (!IsUpper(out[i]) || (i > 0 && IsAlnum(out[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < out.size() && IsUpper(out[end])) ++end;
    const bool word_ends = end == out.size() || !IsAlnum(out[end]);
    if (end - i >= 2 && word_ends) {
      for (std::size_t k = i + 1; k < end; ++k) out[k] = static_cast<char>(out[k] - 'A' + 'a');
    }
    i = end;
  }
  return out;
}

// One blank between words, none before a stop or a question mark.
std::string Tidy(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    if ((c == '.' || c == '!' || c == '?' || c == ',' || c == ':') && !out.empty() &&
        out.back() == ' ') {
      out.pop_back();
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool EndsSentence(const std::string& text) {
  return !text.empty() &&
         (text.back() == '.' || text.back() == '!' || text.back() == '?' || text.back() == ':');
}

bool Mentions(const std::string& text, const std::string& word) {
  return Lower(text).find(Lower(word)) != std::string::npos;
}

bool OffersChoices(WaitKind kind) {
  return kind == WaitKind::kYesNo || kind == WaitKind::kSpinMode || kind == WaitKind::kColour ||
         kind == WaitKind::kCorner;
}

// The first letter in capitals: "red" -> "Red".
std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

std::string SpokenText(std::string_view cp437) {
  std::string text;
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    text += (byte < 32 || byte >= 127 || c == '_') ? ' ' : c;
  }
  ReplaceAll(text, "(Y/n)?", "?");
  ReplaceAll(text, "(y/N)?", "?");
  text = WithoutBrackets(text);
  ReplaceAll(text, "Press space", "press space");
  return Tidy(QuietCapitals(text));
}

std::string SpokenAwaiting(const Awaiting& awaiting) {
  std::string said;
  auto add = [&said](const std::string& part) {
    if (part.empty()) return;
    if (!said.empty()) {
      // A line that goes on in small letters continues the sentence ("or press Enter ...").
      const bool goes_on = std::islower(static_cast<unsigned char>(part[0])) != 0;
      said += EndsSentence(said) ? " " : goes_on ? ", " : ". ";
    }
    said += part;
  };
  if (!awaiting.note.empty()) add(Capitalised(SpokenText(awaiting.note)));
  // The computer's move: the colour it spun is the news, not the prompt meant for a person.
  if (awaiting.kind == WaitKind::kWatch && !awaiting.note.empty()) return said + ".";
  const bool menu = awaiting.kind == WaitKind::kColour || awaiting.kind == WaitKind::kCorner;
  for (const std::string& line : awaiting.words) {
    if (!menu) {
      add(SpokenText(line));
      continue;
    }
    // A menu's entries are said by their buttons' names below; only its question is read.
    if (line.starts_with("<")) continue;
    const std::size_t colon = line.find(':');
    add(SpokenText(colon == std::string::npos ? line : line.substr(0, colon + 1)));
  }
  if (OffersChoices(awaiting.kind)) {
    const bool named =
        std::all_of(awaiting.keys.begin(), awaiting.keys.end(),
                    [&said](const AwaitedKey& k) { return Mentions(said, k.label); });
    if (!named && !awaiting.keys.empty()) {
      std::string list;
      for (std::size_t i = 0; i < awaiting.keys.size(); ++i) {
        if (i > 0) list += i + 1 == awaiting.keys.size() ? " or " : ", ";
        list += awaiting.keys[i].label;
      }
      add(list);
    }
  }
  if (!said.empty() && !EndsSentence(said)) said += '.';
  return said;
}

bool SpeechPlanner::Covered(const std::string& row) const {
  return std::any_of(recent_lines_.begin(), recent_lines_.end(), [&row](const std::string& line) {
    const std::size_t n = std::min(line.size(), kEnough);
    return (n > 0 && row.compare(0, n, line, 0, n) == 0) || line.starts_with(row);
  });
}

void SpeechPlanner::SayAwaiting(const Awaiting& a, std::vector<std::string>& said) {
  if (a.kind == WaitKind::kNothing) return;
  // The same question once more, or with a line less (the move after its first key no longer
  // spins again), is not new.
  const bool again =
      a.kind == spoken_.kind && a.note == spoken_.note &&
      std::all_of(a.words.begin(), a.words.end(), [this](const std::string& w) {
        return std::find(spoken_.words.begin(), spoken_.words.end(), w) != spoken_.words.end();
      });
  if (!again) said.push_back(SpokenAwaiting(a));
  recent_lines_.clear();
  for (const Awaiting* d : std::initializer_list<const Awaiting*>{&a, &spoken_}) {
    for (const std::string& w : d->words) recent_lines_.push_back(SpokenText(w));
  }
  spoken_ = a;
}

void SpeechPlanner::SayRows(Machine& machine, double now, std::vector<std::string>& said) {
  const Screen& screen = machine.screen();
  if (screen.mode() != ScreenMode::kGraphics) return;
  for (std::size_t i = 0; i < raw_.size(); ++i) {
    std::string raw = screen.ShownRowText(24 + static_cast<int>(i));
    if (raw == raw_[i]) continue;
    raw_[i] = std::move(raw);
    const std::string row = SpokenText(raw_[i]);
    if (row.empty()) continue;
    const bool flashing = row == row_said_[i] && now - row_shown_at_[i] <= kSameMessageSeconds;
    row_shown_at_[i] = now;
    if (flashing) continue;
    row_said_[i] = row;
    if (!Covered(row)) said.push_back(row);
  }
}

std::vector<std::string> SpeechPlanner::Update(Machine& machine, double now) {
  std::vector<std::string> said;
  if (machine.awaiting_generation() != awaiting_seen_) {
    awaiting_seen_ = machine.awaiting_generation();
    SayAwaiting(machine.awaiting(), said);
  }
  if (machine.screen().generation() != screen_seen_) {
    screen_seen_ = machine.screen().generation();
    SayRows(machine, now, said);
  }
  return said;
}

}  // namespace tob::hosts
