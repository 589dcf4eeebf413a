#pragma once
// A kept game: the whole game as it stands at the start of a turn (the game's state, every
// library's record, both display pages with their text, the speaker, the mouse driver, the
// random numbers), written at every turn so that a game that ends by accident can go on at the
// next start exactly where it was. The bytes carry a format version, a checksum of themselves
// and one of the three data files the game was playing with.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/board_geometry.h"
#include "platform/files/files.h"

namespace tob::game {

struct Game;

inline constexpr uint16_t kKeptGameVersion = 1;

// Why a kept game cannot be used, in one line for the player.
class KeptGameError : public std::runtime_error {
 public:
  explicit KeptGameError(const std::string& what) : std::runtime_error(what) {}
};

// Where a game is kept. Keep() replaces what was kept before and returns "" or, when the game
// could not be kept, why not in a few words; neither may throw: a kept game that cannot be
// written is no reason to stop the game itself.
class GameKeeper {
 public:
  virtual ~GameKeeper() = default;
  virtual std::string Keep(const std::string& bytes) = 0;
  virtual void Forget() = 0;
};

// What the game holds about keeping itself.
struct Keeping {
  GameKeeper* keeper = nullptr;  // none: the game is not kept
  uint32_t turn = 0;             // turns begun since the game started
  uint64_t data_checksum = 0;
  bool checksum_known = false;
};

// The three data files as the machine's files find them; a missing one counts as missing. One
// that is there but is no regular file, or is far longer than any data file, is never read (nor
// waited for): KeptGameError says which and why.
uint64_t DataFilesChecksum(const Files& files);

// The bytes of the game as it stands now, at the start of turn `turn`.
std::string EncodeKeptGame(const Game& game, uint32_t turn, uint64_t data_checksum);

struct KeptPlayer {
  std::string name;
  uint32_t colour = 0;  // 0xRRGGBB as the screen showed the marker
};

// A kept game read and checked whole, with what the offer to go on with it shows.
struct KeptGame {
  std::string bytes;
  uint64_t data_checksum = 0;
  uint32_t turn = 0;
  std::vector<KeptPlayer> players;  // in the order they were entered
  // The board as it was shown, a colour per cell row by row, and each marker's colour where one
  // stands (0 where none does).
  std::array<uint32_t, kBoardColumns * kBoardRows> cells{};
  std::array<uint32_t, kBoardColumns * kBoardRows> markers{};
};

// Reads a kept game and checks it whole: its format and version, its checksum, the data files
// it was played with, and every value, by restoring it on a machine of its own. Throws
// KeptGameError saying in one line why it cannot be used.
KeptGame ReadKeptGame(std::string_view bytes, uint64_t data_checksum);

// Puts a kept game (from ReadKeptGame) onto a game just made on its machine; the turn loop then
// goes on from the start of that turn.
void RestoreKeptGame(Game& game, const KeptGame& kept);

// Called at the start of every turn but the one a kept game resumes at: keeps the game as it
// stands now.
void KeepGameAtTurnStart(Game& game);
// Called when the game is over by its own rules (a winner): nothing is kept any more.
void ForgetKeptGame(Game& game);

}  // namespace tob::game
