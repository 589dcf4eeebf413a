#pragma once
// The top-ten score box shown after a win, with its table kept in TOBERICK.TOP.
#include <cstdint>
#include <filesystem>
#include <string>

#include "game/input_helpers.h"
#include "game/score_table_file.h"
#include "modules/utility.h"
#include "platform/clock/clock.h"

namespace tob::game {

// Kept for the whole run. Entry 10 is the best, entry 1 the tenth, entry 0 the current winner.
struct TopTenTable {
  TopEntries entries{};
  std::string TopFile;    // fixed on the first call
  std::string TopFormat;  // the line layout
  int16_t TopError = 0;   // last file error code; while set, later calls skip reading the file
  // The folder holding TopFile; empty: where the machine's files keep it (the data folder, or the
  // player's own folder for an installed game).
  std::filesystem::path TopFolder;
  bool TopSaveFailureShown = false;  // a failed save is told once a run
  double TopLockWait = 2;  // seconds each try to save waits for another game's save to end
  // Another game's save is waited for while it goes on (the table or its temporary file
  // changes at least every TopStuckAfter seconds), up to TopWaitLimit seconds in all.
  double TopStuckAfter = 10;
  double TopWaitLimit = 60;
};

// The stamp of a file set aside (a table that cannot be read, a kept game that cannot be used):
// the game's date and time of day, e.g. 19901215-1407.
std::string AsideStamp(const Clock& clock);

// One 48-character table line of an entry in the layout.
std::string FormatTopLine(const TopEntry& entry);

// Shows the box for a won game, asks for the name when it is empty (and the score is not 0),
// and stores a qualifying score. game_name ("TOBERICK") returns the box title; commas and
// double quotes in name are replaced on return; run_best is raised to win_score.
// File errors are kept in table.TopError and never leave this function; a table kept aside, the
// first failed save of the run and another game's save in the way are told on row 25.
void TopTenBox(modules::Utility& util, InputState& input, float sound_level, TopTenTable& table,
               std::string& game_name, std::string& name, float players, int16_t win_score,
               int16_t& run_best);

}  // namespace tob::game
