#pragma once
// What a host says aloud, decided once for every host: each new question or prompt the game
// waits on (with the spun colour and the choices it offers), each surprise's two lines, the
// winner, and every new text on the two bottom rows (refusals, "Sorry!  You must spin RED",
// whose turn it is). Each is said once, when it appears, in words rather than key symbols.
// The window speaks these with its synthesiser, the browser with the page's voice, and the
// headless runner writes them into its trace.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/published/awaiting.h"

namespace tob {
class Machine;
}

namespace tob::hosts {

// A line of the screen in words: "<ENTER>" is "Enter", "Press <SPACE>" "press space", a menu's
// "<G>reen" "Green", a shouted word ("RED") in small letters, the "(Y/n)?" of a question a
// question mark; the field's shading, the cursor and the frames of a message are left out.
std::string SpokenText(std::string_view cp437);

// What a description says: the colour just spun, the lines of words, and for a menu or a
// yes/no question the choices by the names of their buttons when the words do not name them.
std::string SpokenAwaiting(const Awaiting& awaiting);

class SpeechPlanner {
 public:
  // A bottom row that shows again the text it showed less than this many seconds before is
  // the same message flashing; later, the same words are a new message.
  static constexpr double kSameMessageSeconds = 2.0;

  // What is new to say at host time now; call it at every idle (it looks at the screen's rows
  // only when the screen has changed).
  std::vector<std::string> Update(Machine& machine, double now);

 private:
  bool Covered(const std::string& row) const;
  void SayAwaiting(const Awaiting& awaiting, std::vector<std::string>& said);
  void SayRows(Machine& machine, double now, std::vector<std::string>& said);

  uint64_t awaiting_seen_ = ~uint64_t{0};
  uint64_t screen_seen_ = ~uint64_t{0};
  Awaiting spoken_;                                 // the last description said
  std::vector<std::string> recent_lines_;           // its words and the one's before, as said
  std::array<std::string, 2> raw_;                  // rows 24 and 25 as last looked at
  std::array<std::string, 2> row_said_;             // and as last said
  std::array<double, 2> row_shown_at_{-1e9, -1e9};  // when that text last began to show
};

}  // namespace tob::hosts
