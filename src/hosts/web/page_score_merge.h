#pragma once
// The top-ten merge the page's storage calls (score_merge.js, through tob_merge_tables) when a
// tab stores its game's table over what other tabs stored. The merge is the game's; the
// program hands it over before it starts (app/web_score_merge.cpp), since the host knows no game.
#include <string>
#include <string_view>

namespace tob::web {

// Stored, base and mine are table files (empty when there is none). False when mine holds
// nothing new; else merged is the table to store, and damaged says that stored was no table
// (merged is then mine).
using TableMergeFunction = bool (*)(std::string_view stored, std::string_view base,
                                    std::string_view mine, std::string& merged, bool& damaged);

void SetTableMerge(TableMergeFunction merge);

}  // namespace tob::web
