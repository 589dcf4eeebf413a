#pragma once
// The game's music: the five fixed tunes after surprise squares and the periodic background
// music of the start-up (phrases of TOBERICK.MSC, or random tunes without them).
#include <cstdint>
#include <string_view>

namespace tob::game {

struct Game;

// The music string of a fixed tune 2..6; empty for any other number.
std::string_view FixedTune(int tune);

// Plays fixed tune `tune` when sound > 0; silent otherwise or for an unknown number.
void PlayTune(Game& game, float sound, int16_t tune);

// The periodic handler: the next phrase of the music file (over again after the last), or a
// random five-note tune when the file gave no phrases.
void MusicTick(Game& game);

// A random tune of `notes` notes with the shared prefix and tempo; the prefix is heard once.
void PlayRandomTune(Game& game, int16_t notes);

}  // namespace tob::game
