#pragma once
// The kept game on disk: one file in the player's own data folder (never the game's data
// folder), replaced at every turn by a new file made beside it and renamed over it, so that a
// kill or a power cut at any moment leaves the last turn's game or the one before, whole.
//
// One game at a time is kept in a folder: the first run to use the kept game holds it (a lock on
// "kept-game.lock" beside it) until it ends. Another run on the same folder, a second window of
// the same player, says so once and plays a game of its own that is not kept: it neither offers,
// replaces nor removes the game the first one is playing.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/kept_game.h"
#include "platform/files/name_lock.h"

namespace tob::game {

class KeptGameFile final : public GameKeeper {
 public:
  static constexpr const char* kFileName = "kept-game";
  static constexpr const char* kLockName = "kept-game.lock";

  // err: where a failure to keep the game is told, once a run.
  explicit KeptGameFile(std::filesystem::path folder, std::FILE* err = stderr);

  // Makes the folder when it is missing. A failure is told once and the game plays on.
  std::string Keep(const std::string& bytes) override;
  void Forget() override;

  // True unless another run holds the kept game of this folder (then said once on err). The
  // first call takes the hold; Keep(), Forget() and Load() ask it first.
  bool Held();

  // The kept game there, checked whole; nothing when there is none (or another run holds it).
  // One that cannot be used
  // (damaged, of another version, from other data files, unreadable) is renamed aside, untouched,
  // to "kept-game-<stamp>.bad", and one line on err says why; then there is none.
  std::optional<KeptGame> Load(uint64_t data_checksum, const std::string& stamp);

  // One line on err, when a game is kept there (nothing is said to a player who has none).
  void Tell(const std::string& line) const;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path path() const { return folder_ / kFileName; }

 private:
  std::filesystem::path folder_;
  std::FILE* err_;
  bool failure_told_ = false;
  std::optional<NameLock::Result> hold_;
  std::unique_ptr<NameLock> lock_;
};

}  // namespace tob::game
