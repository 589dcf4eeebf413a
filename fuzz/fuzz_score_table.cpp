// libFuzzer target: any bytes as the top-ten table file, read as the box reads it, then shown
// and sorted as the box does. Whatever the file holds, every line shown is at least 48 characters,
// the winner's slot is left alone, and sorting leaves the scores in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/score_file.h"
#include "game/score_table_file.h"
#include "game/top_ten.h"
#include "platform/files/folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tob::game;
  tob::MemoryFolder folder;
  folder.entries[tob::kScoreFile] = {tob::Folder::Kind::kFile,
                                     std::string(reinterpret_cast<const char*>(data), size)};
  TopEntries entries{};
  for (TopEntry& e : entries) e = TopEntry{"Kept", -1, 1, "KEPT"};
  const int16_t error = ScoreTableFile(folder, tob::kScoreFile).Read(entries);
  // Reading fills entries 10 down to 1 and never the winner's slot.
  if (entries[0].TopName != "Kept" || entries[0].TopScore != -1) std::abort();
  if (error == 0 && entries[10].TopDate == "KEPT" && entries[10].TopName == "Kept") {
    // Only a file that says so can leave the stand-in in place after a whole read.
    if (std::string(reinterpret_cast<const char*>(data), size).find("Kept") == std::string::npos)
      std::abort();
  }
  for (const TopEntry& e : entries)
    if (FormatTopLine(e).size() < 48) std::abort();
  SortEntries(entries);
  for (std::size_t i = 0; i + 1 < entries.size(); ++i)
    if (entries[i].TopScore > entries[i + 1].TopScore) std::abort();
  return 0;
}
