// The music macro language: one string at a time, turned into notes, pauses and mode changes.
// A phrase file is data a person may edit, so anything malformed is skipped quietly and every
// loop here moves forward by at least one character.
#include "platform/sound/mml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

namespace tob {

namespace {

// More dots than this make a note malformed (each one multiplies its length by 3/2).
constexpr int kMaxDots = 8;

// Letters' semitones above C within an octave.
int Semitone(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      return -1;
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) {
    // Blanks are ignored everywhere, even between a note and its length.
    for (char c : text) {
      if (c == ' ' || c == '\t') continue;
      text_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  char Take() { return AtEnd() ? '\0' : text_[pos_++]; }
  bool TakeIf(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // An unsigned number, if digits follow; a huge one saturates rather than overflowing.
  std::optional<long> Number() {
    if (!std::isdigit(static_cast<unsigned char>(Peek()))) return std::nullopt;
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) {
      value = std::min(value * 10 + (Take() - '0'), 1000000L);
    }
    return value;
  }
  int Dots() {
    int dots = 0;
    while (TakeIf('.')) ++dots;
    return dots;
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

double NoteHz(int note_number) { return 440.0 * std::pow(2.0, (note_number - 46) / 12.0); }

double Duration(const MmlState& state, int length, int dots) {
  double seconds = 240.0 / (state.tempo * static_cast<double>(length));
  for (int i = 0; i < dots; ++i) seconds *= 1.5;
  return seconds;
}

MmlItem Note(const MmlState& state, double hz, double seconds) {
  double sounding = seconds;
  if (state.articulation == MmlState::kNormal) sounding = seconds * 7.0 / 8.0;
  if (state.articulation == MmlState::kStaccato) sounding = seconds * 3.0 / 4.0;
  return MmlItem{MmlItem::kTone, hz, sounding, seconds - sounding};
}

// A rest is silence for its whole length, whatever the articulation.
MmlItem Rest(double seconds) { return MmlItem{MmlItem::kTone, 0.0, seconds, 0.0}; }

bool InRange(const std::optional<long>& n, long low, long high) {
  return n && *n >= low && *n <= high;
}

}  // namespace

void ParseMml(std::string_view text, MmlState& state, std::vector<MmlItem>& out) {
  Reader in(text);
  while (!in.AtEnd()) {
    const char c = in.Take();
    if (int semitone = Semitone(c); semitone >= 0) {
      if (in.TakeIf('#') || in.TakeIf('+')) {
        ++semitone;
      } else if (in.TakeIf('-')) {
        --semitone;
      }
      const std::optional<long> length = in.Number();
      const int dots = in.Dots();
      if ((length && !InRange(length, 1, 64)) || dots > kMaxDots) continue;
      const int n = 12 * state.octave + semitone + 1;
      out.push_back(
          Note(state, NoteHz(n), Duration(state, length ? int(*length) : state.length, dots)));
      continue;
    }
    switch (c) {
      case 'O': {
        const auto n = in.Number();
        if (InRange(n, 0, 6)) state.octave = int(*n);
        break;
      }
      case '>':
        if (state.octave < 6) ++state.octave;
        break;
      case '<':
        if (state.octave > 0) --state.octave;
        break;
      case 'N': {
        const auto n = in.Number();
        const int dots = in.Dots();
        if (!InRange(n, 0, 84) || dots > kMaxDots) break;
        const double seconds = Duration(state, state.length, dots);
        out.push_back(*n == 0 ? Rest(seconds) : Note(state, NoteHz(int(*n)), seconds));
        break;
      }
      case 'L': {
        const auto n = in.Number();
        if (InRange(n, 1, 64)) state.length = int(*n);
        break;
      }
      case 'P': {
        const auto n = in.Number();
        const int dots = in.Dots();
        if (InRange(n, 1, 64) && dots <= kMaxDots)
          out.push_back(Rest(Duration(state, int(*n), dots)));
        break;
      }
      case 'T': {
        const auto n = in.Number();
        if (InRange(n, 32, 255)) state.tempo = int(*n);
        break;
      }
      case 'M': {
        const char m = in.Peek();
        if (m == 'N' || m == 'L' || m == 'S' || m == 'F' || m == 'B') in.Take();
        if (m == 'N') state.articulation = MmlState::kNormal;
        if (m == 'L') state.articulation = MmlState::kLegato;
        if (m == 'S') state.articulation = MmlState::kStaccato;
        if (m == 'F') {
          state.background = false;
          out.push_back(MmlItem{MmlItem::kModeForeground});
        }
        if (m == 'B') {
          state.background = true;
          out.push_back(MmlItem{MmlItem::kModeBackground});
        }
        break;
      }
      default:
        break;  // an unknown character, a stray dot or number: skipped
    }
  }
}

}  // namespace tob
