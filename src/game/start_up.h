#pragma once
namespace tob::game {

struct Game;

// Everything from the command line to the title screen: settings, the music file, the periodic
// music, the screen, the drawing file, the fonts, and the title phase of at least 6 seconds.
void StartUp(Game& game);

// Reads TOBERICK.MSC into state.MscPhrase / MscLines (0 phrases when missing, unreadable or
// longer than 20 phrases).
void ReadMusicFile(Game& game);

}  // namespace tob::game
