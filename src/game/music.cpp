/*
 * Picks the music to play, by tune number or by periodic tick, and keeps the phrase position and
 * the random tunes' prefix in the game state between calls.
 */
#include "game/music.h"

#include "game/game.h"

namespace tob::game {

std::string_view FixedTune(int tune) {
  switch (tune) {
    case 2:
      return "MBMNT150o3L8<G>CL16ECL8<G>ECL16ECL8<G>ECL16ECL8<G>CL4EC..";
    case 3:
      return "MB MN T180 o2L8GGGL2E-P24P8L8FFFL2D";
    case 4:
      return "MB ML T220 o3L4EL2AMNL4EL8EL1AP4";
    case 5:
      return "MB ML T180 L32 o1 CDEFGAB o2 CDEFGAB";
    case 6:
      return "MB ML T180 L32 o2 BAGFEDC o1 BAGFEDC";
    default:
      // PlayTune takes the empty view as nothing to play.
      return {};
  }
}

void PlayTune(Game& game, float sound, int16_t tune) {
  if (sound <= 0) return;
  std::string_view text = FixedTune(tune);
  if (!text.empty()) game.machine.speaker().Play(text);
}

void PlayRandomTune(Game& game, int16_t notes) {
  GameState& s = game.state;
  game.util.RandomTune(s.SoundLevel, notes, s.MusicPrefix, s.MusicTempo);
  // The prefix (background play at tempo 200) belongs to the first random tune of the run only.
  s.MusicPrefix.clear();
}

void MusicTick(Game& game) {
  GameState& s = game.state;
  if (s.MscLines != 0) {
    ++s.MscIndex;
    // Phrases count from 1: with 3 lines, index 3 steps to 4 and wraps to 1.
    if (s.MscIndex > s.MscLines || s.MscIndex < 1) s.MscIndex = 1;
    // The index has already moved, so phrases pass by unheard while the sound is off.
    if (s.SoundLevel != 0) game.machine.speaker().Play(s.MscPhrase[s.MscIndex]);
    return;
  }
  PlayRandomTune(game, 5);
}

}  // namespace tob::game
