#pragma once
// The question put before the title when a game was kept: "Go on with the game of Ann, Bob and
// Prince Toberick? Y/N", with the players' names in their colours, a small picture of the board
// as it was, and a button for each answer. It is drawn on the overlay (the page is not the
// game's yet) and published as what the machine waits for, so every host offers it its own way:
// keys, clicks, taps, its buttons and speech.
#include <optional>
#include <string>
#include <vector>

#include "game/kept_game.h"
#include "game/kept_game_file.h"
#include "platform/machine.h"

namespace tob::game {

// "Go on with the game of Ann, Bob and Prince Toberick? Y/N"
std::string KeptGameQuestion(const KeptGame& kept);

// The marks of the question, on the 640 x 350 page.
std::vector<OverlayMark> KeptGameMarks(const KeptGame& kept);

// Asks and waits for the answer: Y or a click on the "Yes" button goes on with the kept game
// (true); N, Esc or a click on "No" does not. Leaves the overlay, the pointer and what the
// machine waits for as they were.
bool OfferKeptGame(Machine& machine, const KeptGame& kept);

// At the start of a run: the game kept in file, offered. Nothing when there is none, when it
// cannot be used (it is set aside then), when the player declines (it is removed then), or when
// another run is playing it (it is left alone then, and this run's game is not kept).
std::optional<KeptGame> OfferKeptGameFrom(Machine& machine, KeptGameFile& file);

}  // namespace tob::game
