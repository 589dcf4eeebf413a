// toberick-boardtune: how the computer player fares on a board map (the format of board.map).
//
// The board is part of the rules: a move goes to the square of the spun colour that the game's
// walk meets first, so the colours decide whether markers find their way to the castle or drift
// into a corner for good. For every square and every spun colour this tool works out the move
// the prince makes there with the game's own code (its find, the checks of a confirmed move, the
// fallback after a refusal), and from those the expected number of turns to the castle from each
// corner in each spin mode, treating the spinner as a fair six-sided die. Surprises and other
// players' markers are left out; the test that plays the shipped board covers them.
//
// With --search it looks for a better colouring of the same layout (the same cells are squares),
// keeping what the board note asks of the colours, and writes the best map it met to OUT.
//
// usage: toberick-boardtune MAP [--moves] [--search ITERATIONS SEED OUT]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/board_geometry.h"
#include "game/closest_square.h"
#include "game/computer.h"
#include "game/turn_state.h"
#include "hosts/headless/headless_host.h"

namespace {

using namespace tob;

constexpr int kCols = game::kBoardColumns, kRows = game::kBoardRows, kCells = kCols * kRows;
constexpr int kGoalCell = 5 * kCols + 6;
constexpr int kMarker = 1;
constexpr std::array<int, 4> kCornerCells = {0, kCols - 1, kCells - 1, kCells - kCols};
constexpr const char* kColourLetters = "GBPROY";
// Beyond this many turns a start counts as hopeless; keeps the search's costs comparable.
constexpr double kTurnCap = 3000;
constexpr double kNeverArrives = 1e9;

using Map = std::vector<std::string>;

int ColourOf(char c) {
  if (c == '*') return 13;
  const char* p = std::strchr(kColourLetters, c);
  return p != nullptr && c != '\0' ? 9 + static_cast<int>(p - kColourLetters) : 0;
}
int16_t CentreX(int cell) { return game::CellCentreX(cell % kCols); }
int16_t CentreY(int cell) { return game::CellCentreY(cell / kCols); }
int CellAt(int x, int y) { return ((y - 19) / 31) * kCols + (x - 25) / 40; }
char& At(Map& map, int cell) { return map[cell / kCols][cell % kCols]; }
char At(const Map& map, int cell) { return map[cell / kCols][cell % kCols]; }

bool ReadMap(const char* path, Map& map) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') map.push_back(line);
  }
  if (map.size() != kRows) return false;
  for (const std::string& row : map) {
    if (row.size() != kCols) return false;
  }
  return ColourOf(At(map, kGoalCell)) == 13;
}

// The prince's move from one square after one spin.
struct Move {
  int to = -1;           // the square it ends on; -1: the turn passes and it stays
  bool away = false;     // the walk's square leads away from the castle (worth another spin)
  bool nothing = false;  // the walk met no square of the colour (the game reuses an older find)
  bool refused = false;  // the walk's own square failed the checks of the move
};

// The board as boxes: the walk reads only cell centres and the pixels beside them that the
// game reads for a square's own colour, so borders and fills are all it needs.
class Board {
 public:
  explicit Board(Screen& screen) : screen_(screen) {}

  void Paint(const Map& map) {
    map_ = map;
    screen_.FilledBox(0, 0, 639, 349, 2);
    for (int cell = 0; cell < kCells; ++cell) {
      const int c = ColourOf(At(map, cell));
      if (c == 0) continue;
      const int x0 = CentreX(cell) - 20, y0 = CentreY(cell) - 15;
      screen_.FilledBox(x0, y0, x0 + 40, y0 + 31, 7);
      screen_.FilledBox(x0 + 1, y0 + 1, x0 + 39, y0 + 30, c);
    }
  }

  // As the game does it: a find with the marker on its square, then the move's two walks with
  // the marker on the chosen square, then, if refused, the square that passes.
  Move Decide(int from, int colour) {
    Move move;
    const int16_t fx = CentreX(from), fy = CentreY(from);
    const int own = ColourOf(At(map_, from));
    game::WalkMemory memory;  // fresh: BestX stays 0 unless the walk met the colour
    int16_t distance = 20, tx = 0, ty = 0;
    std::string message;
    screen_.SetPixel(fx, fy, kMarker);
    game::ClosestSquare(screen_, memory, distance, static_cast<int16_t>(colour), fx, fy, tx, ty,
                        message);
    screen_.SetPixel(fx, fy, own);
    if (memory.BestX == 0) {
      move.nothing = true;
      return move;
    }
    move.away = game::LeadsAwayFromGoal(fx, fy, tx, ty);
    const int chosen = CellAt(tx, ty);
    if (chosen != from) {
      screen_.SetPixel(tx, ty, kMarker);
      int16_t measured = 100;
      game::ClosestSquare(screen_, memory, measured, kMarker, fx, fy, tx, ty, message);
      message.clear();
      game::ClosestSquare(screen_, memory, measured, static_cast<int16_t>(colour), fx, fy, tx, ty,
                          message);
      screen_.SetPixel(tx, ty, ColourOf(At(map_, chosen)));
      if (message.empty()) {
        move.to = chosen;
        return move;
      }
    }
    move.refused = true;
    int16_t px = 0, py = 0, pd = 0;
    if (game::FindPassingSquare(screen_, fx, fy, fx, fy, kMarker, static_cast<int16_t>(colour), px,
                                py, pd)) {
      move.to = CellAt(px, py);
    }
    return move;
  }

 private:
  Screen& screen_;
  Map map_;
};

struct Report {
  std::array<std::array<double, 4>, 4> turns{};  // [spins per turn][corner]
  int hopeless = 0;  // (square, spin mode) pairs from which the castle is not sure to be reached
  int refused = 0, passes = 0, nothing = 0;
  double cost = 0;
  std::vector<std::array<Move, 6>> moves;
};

// Expected turns to the castle from every square with `spins` spins a turn. The prince spins
// again while spins are left and the walk's square leads away, as the game's computer does.
std::vector<double> ExpectedTurns(const std::vector<std::array<Move, 6>>& moves,
                                  const std::vector<int>& squares, int spins) {
  std::vector<std::vector<double>> p(kCells, std::vector<double>(kCells, 0));
  for (int a : squares) {
    if (a == kGoalCell) continue;
    double mass = 1;
    for (int spin = 1; spin <= spins; ++spin) {
      double again = 0;
      for (const Move& m : moves[a]) {
        if (spin < spins && !m.nothing && m.away) {
          again += mass / 6;
        } else {
          p[a][m.to < 0 ? a : m.to] += mass / 6;
        }
      }
      mass = again;
    }
  }
  // Squares from which the castle is certain: they reach it, and reach no square that cannot.
  std::vector<char> reaches(kCells, 0), sure(kCells, 0);
  reaches[kGoalCell] = 1;
  for (bool changed = true; changed;) {
    changed = false;
    for (int a : squares) {
      if (reaches[a]) continue;
      for (int b : squares) {
        if (p[a][b] > 0 && reaches[b]) {
          reaches[a] = changed = true;
          break;
        }
      }
    }
  }
  sure = reaches;
  for (bool changed = true; changed;) {
    changed = false;
    for (int a : squares) {
      if (!sure[a] || a == kGoalCell) continue;
      for (int b : squares) {
        if (p[a][b] > 0 && !sure[b]) {
          sure[a] = false;
          changed = true;
          break;
        }
      }
    }
  }
  // t(a) = 1 + sum p(a, b) t(b) over the sure squares, by Gauss-Jordan elimination.
  std::vector<int> index(kCells, -1), order;
  for (int a : squares) {
    if (sure[a] && a != kGoalCell) {
      index[a] = static_cast<int>(order.size());
      order.push_back(a);
    }
  }
  const int n = static_cast<int>(order.size());
  std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0));
  for (int r = 0; r < n; ++r) {
    m[r][r] = 1;
    m[r][n] = 1;
    for (int b : squares) {
      if (index[b] >= 0) m[r][index[b]] -= p[order[r]][b];
    }
  }
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    }
    std::swap(m[c], m[pivot]);
    for (int r = 0; r < n; ++r) {
      if (r == c || m[r][c] == 0) continue;
      const double f = m[r][c] / m[c][c];
      for (int q = c; q <= n; ++q) m[r][q] -= f * m[c][q];
    }
  }
  std::vector<double> turns(kCells, kNeverArrives);
  turns[kGoalCell] = 0;
  for (int r = 0; r < n; ++r) turns[order[r]] = m[r][n] / m[r][r];
  return turns;
}

Report Measure(Board& board, const Map& map) {
  board.Paint(map);
  Report report;
  report.moves.resize(kCells);
  std::vector<int> squares;
  for (int cell = 0; cell < kCells; ++cell) {
    if (ColourOf(At(map, cell)) == 0) continue;
    squares.push_back(cell);
    if (cell == kGoalCell) continue;
    for (int c = 0; c < 6; ++c) {
      const Move m = board.Decide(cell, 9 + c);
      report.moves[cell][c] = m;
      report.refused += m.refused;
      report.passes += m.to < 0;
      report.nothing += m.nothing;
    }
  }
  // What the search minimises: turns from corner 1 (where the prince alone starts) weigh most,
  // triple spin (the game's default) a little more; refusals and empty finds show on screen as
  // a prince that hesitates, so they cost a little too.
  for (int spins = 1; spins <= 3; ++spins) {
    const std::vector<double> turns = ExpectedTurns(report.moves, squares, spins);
    for (int a : squares) report.hopeless += turns[a] >= kNeverArrives;
    for (int q = 0; q < 4; ++q) {
      report.turns[spins][q] = turns[kCornerCells[q]];
      report.cost += (q == 0 ? 1.0 : 0.4) * (spins == 3 ? 1.5 : 1.0) *
                     std::min(turns[kCornerCells[q]], kTurnCap);
    }
  }
  report.cost += 200.0 * report.hopeless + 0.5 * report.refused + 0.5 * report.nothing;
  return report;
}

// What the board note asks of the colours: no two neighbours alike, every colour within 1 to 4
// steps of every square, and the six colours in similar numbers.
bool KeepsTheBoardRules(const Map& map) {
  constexpr int kDi[4] = {1, -1, 0, 0}, kDj[4] = {0, 0, 1, -1};
  auto square = [&map](int i, int j) {
    return i >= 0 && j >= 0 && i < kCols && j < kRows && ColourOf(map[j][i]) != 0;
  };
  std::array<int, 16> counts{};
  for (int j = 0; j < kRows; ++j) {
    for (int i = 0; i < kCols; ++i) {
      if (!square(i, j)) continue;
      const int colour = ColourOf(map[j][i]);
      ++counts[colour];
      for (int d = 0; d < 4; ++d) {
        if (square(i + kDi[d], j + kDj[d]) && ColourOf(map[j + kDj[d]][i + kDi[d]]) == colour) {
          return false;
        }
      }
      std::array<std::array<int, kCols>, kRows> dist;
      for (auto& row : dist) row.fill(-1);
      std::array<int, 16> nearest;
      nearest.fill(-1);
      std::vector<std::pair<int, int>> queue{{i, j}};
      dist[j][i] = 0;
      for (std::size_t h = 0; h < queue.size(); ++h) {
        const auto [a, b] = queue[h];
        const int c = ColourOf(map[b][a]);
        if (h > 0 && nearest[c] < 0) nearest[c] = dist[b][a];
        for (int d = 0; d < 4; ++d) {
          const int na = a + kDi[d], nb = b + kDj[d];
          if (!square(na, nb) || dist[nb][na] >= 0) continue;
          dist[nb][na] = dist[b][a] + 1;
          queue.push_back({na, nb});
        }
      }
      for (int c = 9; c <= 14; ++c) {
        if (nearest[c] < 1 || nearest[c] > 4) return false;
      }
    }
  }
  for (int c = 9; c <= 14; ++c) {
    if (counts[c] < 14 || counts[c] > 24) return false;
  }
  return true;
}

void Print(const Report& r) {
  std::printf("hopeless %d, refused %d, passes %d, nothing met %d (cost %.1f)\n", r.hopeless,
              r.refused, r.passes, r.nothing, r.cost);
  static const char* kModes[] = {"", "single", "double", "triple"};
  for (int spins = 1; spins <= 3; ++spins) {
    std::printf("  %-6s spin, expected turns from corners 1-4:", kModes[spins]);
    for (double t : r.turns[spins]) {
      if (t >= kNeverArrives) {
        std::printf("  never");
      } else {
        std::printf(" %6.1f", t);
      }
    }
    std::printf("\n");
  }
}

// Per square, the square reached for each spun colour in the order GBPROY: column letter and
// row digit, "--" for a passed turn, "??" when the walk met nothing.
void PrintMoves(const Map& map, const Report& r) {
  for (int j = 0; j < kRows; ++j) {
    for (int i = 0; i < kCols; ++i) {
      const int cell = j * kCols + i;
      if (ColourOf(At(map, cell)) == 0 || cell == kGoalCell) {
        std::printf(" %17s", "");
        continue;
      }
      std::printf(" ");
      for (const Move& m : r.moves[cell]) {
        if (m.to < 0) {
          std::printf(m.nothing ? "??" : "--");
        } else {
          std::printf("%c%c", 'a' + m.to % kCols, '0' + m.to / kCols);
        }
        std::printf(m.to >= 0 && m.to == kGoalCell ? "!" : " ");
      }
    }
    std::printf("\n");
  }
}

void Search(Board& board, Map map, Report current, int iterations, unsigned seed,
            const char* out_path) {
  std::mt19937 rng(seed);
  Map best = map;
  Report best_report = current;
  std::uniform_real_distribution<double> uniform(0, 1);
  for (int it = 0; it < iterations; ++it) {
    Map candidate = map;
    const int changes = 1 + static_cast<int>(rng() % 2);
    for (int k = 0; k < changes; ++k) {
      int cell = 0;
      do {
        cell = static_cast<int>(rng() % kCells);
      } while (ColourOf(At(candidate, cell)) == 0 || cell == kGoalCell);
      At(candidate, cell) = kColourLetters[rng() % 6];
    }
    if (!KeepsTheBoardRules(candidate)) continue;
    const Report report = Measure(board, candidate);
    // Annealing: early on a worse map may be taken, so the search can leave a local best.
    const double temperature = 20.0 * (1.0 - static_cast<double>(it) / iterations) + 0.01;
    if (report.cost <= current.cost ||
        uniform(rng) < std::exp((current.cost - report.cost) / temperature)) {
      map = candidate;
      current = report;
      if (report.cost < best_report.cost) {
        best = candidate;
        best_report = report;
        std::printf("iteration %d: ", it);
        Print(report);
        std::ofstream out(out_path);
        for (const std::string& row : best) out << row << "\n";
      }
    }
  }
  std::printf("best map (in %s):\n", out_path);
  for (const std::string& row : best) std::printf("%s\n", row.c_str());
  Print(best_report);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: toberick-boardtune MAP [--moves] [--search ITERATIONS SEED OUT]\n");
    return 2;
  }
  Map map;
  if (!ReadMap(argv[1], map)) {
    std::fprintf(stderr, "%s: not a map of %d lines of %d cells with the castle square '*'\n",
                 argv[1], kRows, kCols);
    return 2;
  }
  headless::HeadlessMachine hm;
  Screen& screen = hm.machine.screen();
  screen.SetGraphicsMode(0, 0);
  Board board(screen);
  const Report report = Measure(board, map);
  std::printf("%s the board rules\n", KeepsTheBoardRules(map) ? "keeps" : "BREAKS");
  Print(report);
  for (int a = 2; a < argc; ++a) {
    const std::string option = argv[a];
    if (option == "--moves") {
      PrintMoves(map, report);
    } else if (option == "--search" && a + 3 < argc) {
      Search(board, map, report, std::atoi(argv[a + 1]),
             static_cast<unsigned>(std::strtoul(argv[a + 2], nullptr, 10)), argv[a + 3]);
      a += 3;
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[a]);
      return 2;
    }
  }
  return 0;
}
