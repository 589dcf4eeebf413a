#pragma once
// "Nearest" as the players know it: the step count at which one fixed depth-first walk over the
// board picture meets a square. The walk reads the shown page only and never changes it.
//
// The mode follows from the arguments:
//   colour <= 8              measure: distance becomes the count at which the walk met a square
//                            of that (marker) colour, ending early at the first meeting below 8;
//   colour >= 9, toX == 0    find: toX, toY become the best square of that colour (ties broken
//                            towards the goal, carried in memory from call to call);
//   colour >= 9, toX != 0    check: message is set to kNotClosestMessage and the walk ends as
//                            soon as a square of the colour is met below distance.
// In every mode a distance of 0 or above 10 comes back as 9.
#include <cstdint>
#include <string>
#include <vector>

#include "game/turn_state.h"
#include "platform/screen/screen.h"

namespace tob::game {

struct Game;

inline constexpr const char* kNotClosestMessage = "< That's not the closest color! >";

// How a walk ended; the game does not need it, tests and the walk tool do.
enum class WalkEnd {
  kDeadEnds,     // more than five dead ends at the start square
  kCheckFailed,  // check mode met the colour below the measured count
  kMeasured,     // measure mode met its colour below 8
  kIsolated,     // no neighbour of the start square is a square: nothing to walk
  kStepLimit,    // a safety bound on probes (reachable only once the visited list is full)
};

WalkEnd ClosestSquare(const Screen& screen, WalkMemory& memory, int16_t& distance, int16_t colour,
                      int16_t fromX, int16_t fromY, int16_t& toX, int16_t& toY,
                      std::string& message);

// Whether some free square of the spun colour would pass the checks of a confirmed move from
// (fromX, fromY), on the shown picture in which the moving marker stands at (markerX, markerY)
// and the start square may already have been repainted. The one met at the smallest count (the
// first in reading order among equals) comes back in toX, toY with its count in distance. The
// picture itself is not changed: the walks read it with the marker's move applied.
bool FindPassingSquare(const Screen& screen, int16_t fromX, int16_t fromY, int16_t markerX,
                       int16_t markerY, int16_t markerColour, int16_t spunColour, int16_t& toX,
                       int16_t& toY, int16_t& distance);

struct PassingSquare {
  int16_t x = 0, y = 0;
  int16_t distance = 0;  // the count at which the walk meets the marker there
  bool operator==(const PassingSquare&) const = default;
};

// Every square that FindPassingSquare considers and that would pass, in reading order: more
// than one when squares tie.
std::vector<PassingSquare> FindPassingSquares(const Screen& screen, int16_t fromX, int16_t fromY,
                                              int16_t markerX, int16_t markerY,
                                              int16_t markerColour, int16_t spunColour);

// The game's call: the walk memory of the turn state and the shared waiting message.
WalkEnd ClosestSquare(Game& game, int16_t& distance, int16_t colour, int16_t fromX, int16_t fromY,
                      int16_t& toX, int16_t& toY);

}  // namespace tob::game
