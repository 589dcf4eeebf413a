#pragma once
// The thirteen surprises, one row each: what the window says, the tune, the credit and the
// effect on the finder. The game, the picture makers and the tests all read this table, so a
// surprise is added or changed here and nowhere else (its picture key lives with the drawing
// file reader, which files the pictures by it).
#include <array>
#include <cstdint>
#include <string>

#include "artplot/drawing_file.h"

namespace tob::game {

inline constexpr int kSurpriseCount = artplot::kSurpriseCount;
inline constexpr int kBrokenSwing = 3;
inline constexpr int kGhost = 13;

// The colour a surprise makes the finder spin before the next move.
inline constexpr int16_t kNoColourRequired = 0;
inline constexpr int16_t kRandomColourRequired = -1;  // drawn when found, named in line 2

// What one kind of surprise does (codes 1..kSurpriseCount).
struct SurpriseKind {
  int16_t credit;  // the finder's TurnCredit: extra turns, or -1 to skip one
  int16_t tune;    // the fixed tune played when the window opens
  const char* line1;
  int16_t colour1;
  const char* line2;
  int16_t colour2;  // for a random required colour: the colour drawn (0 here)
  int16_t required_colour;
  int16_t move_points;  // the finder's score changes by this many times the move's step count
  bool personal;        // line1 follows "Sorry " + the finder's name, line2 "You must spin " +
                        // the colour's name
  bool throws_marker;   // the marker is thrown to a random free square afterwards
};

// Rows 1..kSurpriseCount; row 0 is unused.
inline constexpr std::array<SurpriseKind, kSurpriseCount + 1> kSurpriseKinds = {{
    {0, 4, "", 0, "", 0, kNoColourRequired, 0, false, false},
    {0, 6, "Your wagon has a broken wheel !", 13, "You must spin RED to fix it.", 12, 12, 0, false,
     false},
    {0, 6, "It's raining !  Too wet outside to play.", 11, "You must spin BLUE to clear the sky.",
     10, 10, 0, false, false},
    {0, 6, " !  Your swing broke.", 11, " to fix it.", 0, kRandomColourRequired, 0, true, false},
    {-1, 6, "It's too cold outside to play !", 15, "You'll have to skip a turn.", 2,
     kNoColourRequired, 0, false, false},
    {-1, 3, "There's a big puddle in the way !", 6, "You'll have to skip a turn.", 10,
     kNoColourRequired, 0, false, false},
    {-1, 6, "There's a Skunk in your way !", 15, "You'll have to wait one turn.", 14,
     kNoColourRequired, 0, false, false},
    {2, 2, "You found King Toberick's castle !", 9, "You have two extra turns.", 15,
     kNoColourRequired, 2, false, false},
    {1, 5, "You've found a four leaf clover !", 13, "You get an extra turn.", 14, kNoColourRequired,
     2, false, false},
    {1, 4, "You've found a lucky rabbit's foot !", 13, "You get an extra turn.", 12,
     kNoColourRequired, 2, false, false},
    {1, 5, "You've found a beautiful rainbow !", 14, "That's worth an extra turn.", 11,
     kNoColourRequired, 2, false, false},
    {1, 5, "You have found a lucky horse shoe !", 13, "An extra turn is your reward.", 15,
     kNoColourRequired, 2, false, false},
    {1, 5, "You have found a lucky penny !", 14, "You've earned an extra turn.", 13,
     kNoColourRequired, 2, false, false},
    {0, 3, "You have disturbed a ghost !", 15, "It has popped you to a new square.", 12,
     kNoColourRequired, -2, false, true},
}};

// The row of a code; row 0 (no effect, no text) for a code outside 1..kSurpriseCount.
inline const SurpriseKind& SurpriseKindOf(int code) {
  if (code < 1 || code > kSurpriseCount) return kSurpriseKinds[0];
  return kSurpriseKinds[static_cast<std::size_t>(code)];
}

// The two lines the window shows; a personal surprise names the finder and the colour drawn.
struct SurpriseLines {
  std::string line1, line2;
};
inline SurpriseLines LinesOf(const SurpriseKind& kind, const std::string& finder,
                             const std::string& colour_name) {
  if (!kind.personal) return {kind.line1, kind.line2};
  return {"Sorry " + finder + kind.line1, "You must spin " + colour_name + kind.line2};
}

}  // namespace tob::game
