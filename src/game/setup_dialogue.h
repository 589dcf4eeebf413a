#pragma once
#include <string>

namespace tob::game {

struct Game;

// The questions on rows 24-25 of the title screen: sound, spin mode, marking, then up to four
// players with name, colour and corner, and the computer player. Esc at the first two questions
// goes to ShutDown.
void SetupDialogue(Game& game);

// A name as stored: all lower case, then the first character and every character after a blank
// (from the second character on) upper case.
void CapitaliseName(std::string& name);

}  // namespace tob::game
