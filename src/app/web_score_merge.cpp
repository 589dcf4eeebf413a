// The page's top-ten merge is the game's own (MergeTables): handed to the browser host when the
// program is loaded, before main, so that the page's storage can merge as soon as it runs.
#include <string>
#include <string_view>
#include <utility>

#include "game/score_table_file.h"
#include "hosts/web/page_score_merge.h"

namespace tob::app {
namespace {

bool MergeForThePage(std::string_view stored, std::string_view base, std::string_view mine,
                     std::string& merged, bool& damaged) {
  game::TableMerge result = game::MergeTables(stored, base, mine);
  if (result.kind == game::TableMerge::kNothingNew) return false;
  merged = std::move(result.text);
  damaged = result.kind == game::TableMerge::kDamaged;
  return true;
}

const bool g_handed_over = (web::SetTableMerge(&MergeForThePage), true);

}  // namespace
}  // namespace tob::app
