#include "hosts/web/page_score_merge.h"

#include <emscripten/emscripten.h>

namespace tob::web {
namespace {

TableMergeFunction g_merge = nullptr;
std::string g_merged;
bool g_damaged = false;

std::string_view Bytes(const char* data, int size) {
  return data != nullptr && size > 0 ? std::string_view(data, static_cast<std::size_t>(size))
                                     : std::string_view();
}

}  // namespace

void SetTableMerge(TableMergeFunction merge) { g_merge = merge; }

}  // namespace tob::web

extern "C" {

// Each table is its bytes and their count (none: a count of 0). Returns the size of the table
// to store, read at tob_merged_table(), or -1 when mine holds nothing new (or the program has
// no merge).
EMSCRIPTEN_KEEPALIVE int tob_merge_tables(const char* stored, int stored_size, const char* base,
                                          int base_size, const char* mine, int mine_size) {
  using namespace tob::web;
  g_merged.clear();
  g_damaged = false;
  if (g_merge == nullptr || !g_merge(Bytes(stored, stored_size), Bytes(base, base_size),
                                     Bytes(mine, mine_size), g_merged, g_damaged))
    return -1;
  return static_cast<int>(g_merged.size());
}

EMSCRIPTEN_KEEPALIVE const char* tob_merged_table() { return tob::web::g_merged.data(); }

// 1 when the stored table was no table and the merge is mine alone.
EMSCRIPTEN_KEEPALIVE int tob_merged_table_damaged() { return tob::web::g_damaged ? 1 : 0; }

}  // extern "C"
