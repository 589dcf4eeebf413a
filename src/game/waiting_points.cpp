/*
 * Builds the records that tell a host which keys answer a wait and what the screen says. Each
 * builder starts from an empty Awaiting, sets its kind, adds keys with button labels where the
 * player can answer, and passes the words through TrimmedLines. The builders only return the
 * record; an AwaitScope publishes it and withdraws it when the wait ends.
 */
#include "game/waiting_points.h"

namespace tob::game {
namespace {

// Strips blanks only, not tabs: "  ab " has its first letter at 2 and its last at 3, so two
// characters are kept.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Rows that are blank after trimming are dropped, so the result can be shorter than the input.
std::vector<std::string> TrimmedLines(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const std::string& w : words) {
    std::string t = Trimmed(w);
    if (!t.empty()) out.push_back(std::move(t));
  }
  return out;
}

const std::string kEnter = CharKey('\r');
const std::string kSpace = CharKey(' ');

}  // namespace

std::string MenuEntryLabel(const std::string& entry) {
  // "<K>" then either the rest of the word (a letter menu) or a blank and the words (digits).
  if (entry.size() < 3 || entry[0] != '<' || entry[2] != '>') return Trimmed(entry);
  const std::string rest = entry.substr(3);
  // A non-blank after '>' means the bracketed letter is part of the word, so it is put back;
  // otherwise it is only the key and stays out of the label.
  if (!rest.empty() && rest[0] != ' ') return Trimmed(entry[1] + rest);
  return Trimmed(rest);
}

Awaiting YesNoWait(const std::string& question, bool default_yes) {
  Awaiting a;
  a.kind = WaitKind::kYesNo;
  a.keys = {{CharKey('Y'), "Yes"}, {CharKey('N'), "No"}};
  a.default_key = default_yes ? CharKey('Y') : CharKey('N');
  a.words = TrimmedLines({question});
  return a;
}

Awaiting SpinModeWait(const std::string& question) {
  Awaiting a;
  a.kind = WaitKind::kSpinMode;
  a.keys = {{CharKey('S'), "Single"}, {CharKey('D'), "Double"}, {CharKey('T'), "Triple"}};
  a.default_key = CharKey('T');
  a.words = TrimmedLines({question});
  return a;
}

Awaiting MenuWait(WaitKind kind, const std::array<std::string, 5>& menu,
                  const std::vector<std::string>& words) {
  Awaiting a;
  a.kind = kind;
  for (int entry = 1; entry <= 4; ++entry) {
    // The key is the character at index 1, so a shorter entry has none and gets no button.
    if (menu[entry].size() < 2) continue;
    a.keys.push_back({CharKey(menu[entry][1]), MenuEntryLabel(menu[entry])});
  }
  a.words = TrimmedLines(words);
  return a;
}

Awaiting NameWait(const std::vector<std::string>& words) {
  Awaiting a;
  a.kind = WaitKind::kName;
  for (char c = 'A'; c <= 'Z'; ++c) a.keys.push_back({CharKey(c), std::string(1, c)});
  a.keys.push_back({kSpace, "Space"});
  a.keys.push_back({CharKey('\b'), "Backspace"});
  a.keys.push_back({kEnter, "Enter"});
  a.words = TrimmedLines(words);
  return a;
}

Awaiting SpinWait(const std::string& line, bool computer) {
  Awaiting a;
  a.kind = computer ? WaitKind::kWatch : WaitKind::kSpin;
  // For a computer player the keys and the default stay empty, so no button is offered.
  if (!computer) {
    a.keys = {{kEnter, "Spin"}};
    a.default_key = kEnter;
  }
  a.words = TrimmedLines({line});
  return a;
}

Awaiting MoveWait(const std::vector<std::string>& words, const std::string& spun_name,
                  bool may_spin, bool computer) {
  Awaiting a;
  a.kind = computer ? WaitKind::kWatch : WaitKind::kMove;
  if (!computer) {
    a.keys = {{ExtendedKey(scan::kUp), "Up"},     {ExtendedKey(scan::kDown), "Down"},
              {ExtendedKey(scan::kLeft), "Left"}, {ExtendedKey(scan::kRight), "Right"},
              {ExtendedKey(scan::kHome), "Home"}, {kSpace, "Space"}};
    // Appended last, so the other keys keep their order either way.
    if (may_spin) a.keys.push_back({kEnter, "Spin again"});
  }
  // Set for a computer's move too, and not trimmed like the words.
  a.note = spun_name;
  a.words = TrimmedLines(words);
  return a;
}

Awaiting ContinueWait(const std::vector<std::string>& words) {
  Awaiting a;
  a.kind = WaitKind::kContinue;
  a.keys = {{kSpace, "Continue"}};
  a.words = TrimmedLines(words);
  return a;
}

Awaiting WatchWait(const std::vector<std::string>& words) {
  Awaiting a;
  a.kind = WaitKind::kWatch;
  a.words = TrimmedLines(words);
  return a;
}

}  // namespace tob::game
