#pragma once
// Hand-made boards for the closest-square walk: cells painted whole, one colour each, on a page
// of attribute 0 (so every cell not set is not a square).
#include <array>
#include <cstdint>
#include <string>

#include "game/board_geometry.h"
#include "game/closest_square.h"
#include "game/game_state.h"
#include "hosts/headless/headless_host.h"

namespace tob::game::testing {

inline int16_t CellX(int i) { return CellCentreX(i); }
inline int16_t CellY(int j) { return CellCentreY(j); }

// 14 columns x 11 rows: one column and one row more than the board, to reach beyond its edges.
class WalkGrid {
 public:
  WalkGrid() { machine().screen().SetGraphicsMode(0, 0); }

  WalkGrid& Set(int i, int j, int colour) {
    machine().screen().FilledBox(40 * i, 31 * j, 40 * i + 39, 31 * j + 30, colour);
    return *this;
  }
  // A horizontal run of cells i0..i1 in row j.
  WalkGrid& Row(int j, int i0, int i1, int colour) {
    for (int i = i0; i <= i1; ++i) Set(i, j, colour);
    return *this;
  }

  struct Result {
    int16_t distance;
    int16_t to_x, to_y;
    std::string message;
    WalkEnd end;
  };

  // One call from the centre of cell (fi, fj); to_x 0 asks for find mode.
  Result Call(int16_t distance, int16_t colour, int fi, int fj, int16_t to_x = 0,
              int16_t to_y = 0) {
    Result r{distance, to_x, to_y, "", WalkEnd::kDeadEnds};
    r.end = ClosestSquare(machine().screen(), memory, r.distance, colour, CellX(fi), CellY(fj),
                          r.to_x, r.to_y, r.message);
    return r;
  }

  Machine& machine() { return hm.machine; }

  headless::HeadlessMachine hm;
  WalkMemory memory;
};

}  // namespace tob::game::testing
