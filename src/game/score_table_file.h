#pragma once
// The top-ten table's file: ten lines of fields, best first. Replacing it takes the folder's
// lock, reads the table again and merges the new entry into what it finds, so that two games
// finishing together both keep their entries. A table that exists but cannot be read whole is
// never replaced silently: it is kept aside under a name of its own.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "platform/files/folder.h"

namespace tob::game {

struct TopEntry {
  std::string TopName;
  float TopScore = 0;
  float TopPlayers = 0;
  std::string TopDate;  // e.g. 05DEC91
};

// Entry 10 is the best, entry 1 the tenth, entry 0 the current winner.
using TopEntries = std::array<TopEntry, 11>;

// Ascending by score; equal scores are never swapped, so the entry starting in 0 ends below
// older entries with the same score.
void SortEntries(TopEntries& entries);

// What another copy of the game (a second tab of the page) finds when it stores its table: the
// table stored meanwhile (stored), the one it had read before its game (base) and the one its
// game wrote (mine), each the text of a table file, empty when there was none.
struct TableMerge {
  enum Kind {
    kNothingNew,  // mine holds no entry that base does not: nothing to store
    kMerged,      // text: stored with mine's new entries ranked in, the best ten
    kDamaged,     // stored has a line that is no entry: text is mine, to replace it
  };
  Kind kind = kNothingNew;
  std::string text;
};
// Each entry of mine that base does not have (the same entry twice counts twice) goes into
// stored below its equals there, as the game adds a winner to its file.
TableMerge MergeTables(std::string_view stored, std::string_view base, std::string_view mine);

// A table is ten short lines; a file beyond this is not one, and is not read.
inline constexpr std::size_t kMaxScoreFileBytes = 64 * 1024;

struct ScoreSave {
  // 0 when the new table is in place; kDeviceTimeout when another game held the folder's lock
  // all along; kBadFileMode when the table's name is a link or a special file (left alone).
  int16_t error = 0;
  std::string kept_as;  // the name an unreadable or damaged old table was kept aside as, if any
};

class ScoreTableFile {
 public:
  // The table name in the folder of files (in any letter case), replaced under the folder's lock.
  ScoreTableFile(const Files& files, std::string name);
  // The table in a folder given (in memory, or one made to fail), without a lock.
  ScoreTableFile(Folder& folder, std::string name);

  // Reads every readable line into entries 10, 9... in order; the entries not read keep their
  // values. Returns 0 when ten entries were read, kFileNotFound when there is no table yet, or
  // the code of the first failure (kBadFileMode for a link or a special file).
  int16_t Read(TopEntries& entries) const;

  // Puts the merge of entries and the table on file in place: entry 0 (the winner) and the
  // file's readable lines (or, when it has fewer than ten, the entries 1..10 given for the rest)
  // sorted, the best ten written. In this order, so that a failure or a kill at any point
  // leaves the old table or the new one at the name, never neither: the new table is written
  // and synced under a temporary name; a damaged old one is kept aside (a second name for it,
  // so it stays in place too); the new one is renamed over the name. A failure says what
  // happened and leaves the old table. entries receives the merged, sorted table.
  // lock_seconds: how long to wait for another game's save.
  ScoreSave Save(TopEntries& entries, const std::string& stamp, double lock_seconds = 2) const;

  // What a save changes in the folder (the table and its temporary file: there or not, size,
  // time written), so that a game waiting for another's save can tell one that goes on from
  // one that has stopped. Empty for a table in a given folder.
  std::string Activity() const;

 private:
  ScoreSave SaveIn(Folder& folder, const std::string& name, TopEntries& entries,
                   const std::string& stamp) const;
  int16_t ReadIn(Folder& folder, const std::string& name, TopEntries& entries) const;

  const Files* files_ = nullptr;
  Folder* folder_ = nullptr;
  std::string name_;
};

}  // namespace tob::game
