#pragma once
// The music macro language the speaker plays: a string at a time, turned into notes, pauses and
// mode changes.
#include <string_view>
#include <vector>

namespace tob {

// What a music string does, item by item: a note, a pause or a plain tone, or a mode change.
struct MmlItem {
  enum Kind { kTone, kModeForeground, kModeBackground } kind = kTone;
  double hz = 0;  // 0 for a pause or note 0
  double sound_seconds = 0;
  double silent_seconds = 0;
};

// The state that carries from one music string to the next.
struct MmlState {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  enum Articulation { kNormal, kLegato, kStaccato } articulation = kNormal;
  bool background = false;
};

// Interprets one music string, appending what it plays; malformed parts are skipped silently.
void ParseMml(std::string_view text, MmlState& state, std::vector<MmlItem>& out);

}  // namespace tob
