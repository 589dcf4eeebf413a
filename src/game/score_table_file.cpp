#include "game/score_table_file.h"

#include <cmath>
#include <exception>
#include <utility>

#include "platform/errors.h"

namespace tob::game {

namespace {

constexpr int kBest = 10;
// A score file is ten short lines; anything past this is not a score file.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

float ReadReal(FieldReader& reader) {
  const double value = reader.ReadNumber();
  const float narrowed = static_cast<float>(value);
  // A number beyond single precision is not a score this game wrote.
  if (!std::isfinite(narrowed)) throw MachineError(kTypeMismatch, "number out of range");
  return narrowed;
}

// One entry as the box writes it: name, score, players, date.
TopEntry ReadEntry(FieldReader& reader) {
  TopEntry entry;
  entry.TopName = reader.ReadField();
  entry.TopScore = ReadReal(reader);
  entry.TopPlayers = ReadReal(reader);
  entry.TopDate = reader.ReadField();
  return entry;
}

int16_t CodeOf(const std::exception& e) {
  if (const auto* machine = dynamic_cast<const MachineError*>(&e))
    return static_cast<int16_t>(machine->code());
  return kDeviceIoError;
}

}  // namespace

void SortEntries(TopEntries& entries) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
      if (entries[i].TopScore > entries[i + 1].TopScore) {
        std::swap(entries[i], entries[i + 1]);
        swapped = true;
      }
    }
  }
}

int16_t ScoreTableFile::ReadWhole(TopEntries& entries, bool& trailing) const {
  trailing = false;
  try {
    FieldReader reader(folder_, name_, kMaxFileBytes + 1);
    for (int i = kBest; i >= 1; --i) entries[static_cast<std::size_t>(i)] = ReadEntry(reader);
    trailing = !reader.AtEnd();
    return 0;
  } catch (const std::exception& e) {
    return CodeOf(e);
  }
}

int16_t ScoreTableFile::Read(TopEntries& entries) const {
  bool trailing = false;
  return ReadWhole(entries, trailing);
}

void ScoreTableFile::Write(const TopEntries& entries) const {
  FieldWriter writer(folder_, name_);
  for (int i = kBest; i >= 1; --i) {
    const TopEntry& e = entries[static_cast<std::size_t>(i)];
    writer.WriteText(e.TopName);
    writer.WriteNumber(e.TopScore);
    writer.WriteNumber(e.TopPlayers);
    writer.WriteText(e.TopDate);
    writer.EndLine();
  }
  writer.Commit();
}

ScoreSave ScoreTableFile::Save(TopEntries& entries, const std::string& stamp) const {
  ScoreSave result;
  TopEntries merged = entries;
  try {
    FolderLock lock(folder_);
    bool trailing = false;
    const int16_t read = ReadWhole(merged, trailing);
    // Only a file that is not there is "no table yet"; anything else that is not ten whole
    // entries is somebody's scores in a form this game cannot rewrite without loss.
    if ((read != 0 && read != kFileNotFound) || trailing)
      result.kept_as = folder_.KeepAside(name_, stamp);
    SortEntries(merged);
    Write(merged);
  } catch (const std::exception& e) {
    result.error = CodeOf(e);
    SortEntries(merged);  // the table in memory goes on with the new entry
  }
  entries = std::move(merged);
  return result;
}

}  // namespace tob::game
