// libFuzzer target for the score table's save, on a folder in memory. The first byte says which
// step of the save fails (255: none), the second what the folder is like (no hard links, the
// table unreadable, a link or a file planted at the temporary name, a link at the table's name);
// the rest is the old table. Whatever the input: the table's name holds the old bytes or a new
// whole table with the winner in it, never neither; a failure leaves the old bytes; a table
// kept aside holds the old bytes; no temporary file is left behind by the save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "faulty_folder.h"
#include "game/score_file.h"
#include "game/score_table_file.h"
#include "platform/errors.h"
#include "platform/files/folder.h"

namespace {

constexpr const char* kTable = tob::kScoreFile;
const std::string kTemp = tob::TemporaryNameFor(kTable);
constexpr float kWinnerScore = 1e6f;

// The winner is among the best ten, unless ten older entries score as much or more.
bool HasWinner(const tob::game::TopEntries& entries) {
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (entries[i].TopName == "Winner" && entries[i].TopScore == kWinnerScore) return true;
  return entries[1].TopScore >= kWinnerScore;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tob;
  using namespace tob::game;
  if (size < 2) return 0;
  const int fail_at = data[0] == 255 ? -1 : data[0];
  const uint8_t shape = data[1];
  const std::string old(reinterpret_cast<const char*>(data + 2), size - 2);
  const bool no_table = (shape & 0x20) != 0 && old.empty();
  const bool linked_table = (shape & 0x10) != 0 && !no_table;

  MemoryFolder folder;
  if (!no_table)
    folder.entries[kTable] = {linked_table ? Folder::Kind::kLink : Folder::Kind::kFile, old};
  if ((shape & 0x04) != 0) folder.entries[kTemp] = {Folder::Kind::kLink, ""};
  if ((shape & 0x08) != 0) folder.entries[kTemp] = {Folder::Kind::kFile, "half a table"};
  test::FaultyFolder faulty(folder, fail_at);
  faulty.no_links = (shape & 0x01) != 0;
  faulty.unreadable = (shape & 0x02) != 0;

  TopEntries entries{};
  entries[0] = TopEntry{"Winner", kWinnerScore, 1, "01JAN90"};
  const ScoreSave saved = ScoreTableFile(faulty, kTable).Save(entries, "x");

  const auto table = folder.entries.find(kTable);
  if (linked_table) {
    // A link is never read nor replaced.
    if (saved.error == 0 || table == folder.entries.end() ||
        table->second.kind != Folder::Kind::kLink)
      std::abort();
    return 0;
  }
  if (saved.error == 0) {
    if (table == folder.entries.end()) std::abort();
    TopEntries back{};
    if (ScoreTableFile(folder, kTable).Read(back) != 0) std::abort();
    if (!HasWinner(back)) std::abort();
    const auto temp = folder.entries.find(kTemp);
    if (temp != folder.entries.end()) std::abort();
  } else if (no_table) {
    if (table != folder.entries.end()) std::abort();
  } else {
    if (table == folder.entries.end() || table->second.bytes != old) std::abort();
  }
  if (!saved.kept_as.empty()) {
    const auto aside = folder.entries.find(saved.kept_as);
    if (aside == folder.entries.end() || aside->second.bytes != old) std::abort();
  }
  if (!HasWinner(entries)) std::abort();  // the run goes on with the new entry
  return 0;
}
