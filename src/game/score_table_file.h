#pragma once
// The top-ten table's file: ten lines of fields, best first. Reading goes through the platform's
// field reader; replacing takes the folder's lock, reads the table again and merges the new entry
// into what it finds, so that two games finishing together both keep their entries. A table that
// exists but cannot be read whole is never replaced silently: it is first kept aside.
#include <array>
#include <cstdint>
#include <string>

#include "platform/files.h"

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

struct ScoreSave {
  int16_t error = 0;    // 0 when the new table is in place
  std::string kept_as;  // the name an unreadable or damaged old table was renamed to, if any
};

// The file name of the table in a folder. The folder is the one seam that decides where scores
// live; everything else about the file is here.
class ScoreTableFile {
 public:
  ScoreTableFile(const Files& folder, std::string name) : folder_(folder), name_(std::move(name)) {}

  // Reads entries 10 down to 1 until the first failing line; the entries not read keep their
  // values. Returns 0, kFileNotFound when there is no table yet, or the failure's code.
  int16_t Read(TopEntries& entries) const;

  // Replaces the table with entries 10..1 of the merge: under the lock, the file is read again
  // into a copy of entries 1..10 (so an unreadable or damaged file contributes the lines it
  // has); entry 0 (the winner) is added and the eleven sorted. A table not read whole is renamed
  // aside (stamp: e.g. the date and time) before the new one goes in; when that fails nothing
  // is written. entries receives the merged, sorted table.
  ScoreSave Save(TopEntries& entries, const std::string& stamp) const;

 private:
  // Like Read, and also reports whether the file holds more than ten entries' worth of text.
  int16_t ReadWhole(TopEntries& entries, bool& trailing) const;
  void Write(const TopEntries& entries) const;

  const Files& folder_;
  std::string name_;
};

}  // namespace tob::game
