#include "game/score_table_file.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/files/folder_lock.h"
#include "platform/files/posix_folder.h"
#include "platform/trace/trace.h"

namespace tob::game {

namespace {

constexpr int kBest = 10;
constexpr char kCtrlZ = 0x1A;

float ReadReal(FieldReader& reader) {
  const double value = reader.ReadNumber();
  const float narrowed = static_cast<float>(value);
  // A number beyond single precision is not a score this game wrote.
  if (!std::isfinite(narrowed)) throw MachineError(kTypeMismatch, "number out of range");
  return narrowed;
}

int16_t CodeOf(const std::exception& e) {
  if (const auto* machine = dynamic_cast<const MachineError*>(&e))
    return static_cast<int16_t>(machine->code());
  return kDeviceIoError;
}

// What a table file holds, line by line: every line that reads as one entry (name, score,
// players, date, nothing more), and whether anything else was there.
struct ParsedTable {
  std::vector<TopEntry> entries;  // in file order, best first
  int16_t first_error = 0;        // the first line that did not read, or 0
  bool unreadable_line = false;   // a line that is not an entry (not only too few or too many)
  bool whole() const { return first_error == 0 && entries.size() == kBest; }
};

ParsedTable Parse(std::string text) {
  ParsedTable table;
  const std::size_t eof = text.find(kCtrlZ);
  if (eof != std::string::npos) text.resize(eof);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    try {
      FieldReader reader(std::move(line));
      TopEntry entry;
      entry.TopName = reader.ReadField();
      entry.TopScore = ReadReal(reader);
      entry.TopPlayers = ReadReal(reader);
      entry.TopDate = reader.ReadField();
      if (!reader.AtEnd()) throw MachineError(kTypeMismatch, "more fields than an entry has");
      table.entries.push_back(std::move(entry));
    } catch (const std::exception& e) {
      if (table.first_error == 0) table.first_error = CodeOf(e);
      table.unreadable_line = true;
    }
  }
  if (table.first_error == 0 && table.entries.size() < kBest) table.first_error = kInputPastEnd;
  if (table.first_error == 0 && table.entries.size() > kBest) table.first_error = kTypeMismatch;
  return table;
}

// The entries, best first, as the lines of a table file.
std::string FormatLines(const std::vector<TopEntry>& best_first) {
  FieldText text;
  for (const TopEntry& e : best_first) {
    text.WriteText(e.TopName);
    text.WriteNumber(e.TopScore);
    text.WriteNumber(e.TopPlayers);
    text.WriteText(e.TopDate);
    text.EndLine();
  }
  return text.text();
}

std::string Format(const TopEntries& entries) {
  return FormatLines(std::vector<TopEntry>(entries.rbegin(), entries.rend() - 1));
}

// The ranking of the top ten, in one place: the entries of table (best first) with the newer
// ones (best first) added, each below every entry of its score already there, as the game adds
// a winner; the best keep of them, best first.
std::vector<TopEntry> Ranked(const std::vector<TopEntry>& table, const std::vector<TopEntry>& newer,
                             std::size_t keep) {
  // Lowest first, so that a stable sort keeps each newer entry below the older ones it ties.
  std::vector<TopEntry> pool(newer.rbegin(), newer.rend());
  pool.insert(pool.end(), table.rbegin(), table.rend());
  std::stable_sort(pool.begin(), pool.end(),
                   [](const TopEntry& a, const TopEntry& b) { return a.TopScore < b.TopScore; });
  const std::size_t n = std::min(keep, pool.size());
  return std::vector<TopEntry>(pool.rbegin(), pool.rbegin() + static_cast<std::ptrdiff_t>(n));
}

// The winner (entry 0), the file's entries and, for the slots they leave, the entries given;
// the best eleven in entries, ascending.
TopEntries Merge(const TopEntries& given, const std::vector<TopEntry>& from_file) {
  std::vector<TopEntry> table = from_file;
  const int missing = kBest - static_cast<int>(std::min<std::size_t>(from_file.size(), kBest));
  for (int i = missing; i >= 1; --i) table.push_back(given[static_cast<std::size_t>(i)]);
  const std::vector<TopEntry> best = Ranked(table, {given[0]}, kBest + 1);
  TopEntries merged;
  std::copy(best.rbegin(), best.rend(), merged.begin());
  return merged;
}

bool SameEntry(const TopEntry& a, const TopEntry& b) {
  return a.TopName == b.TopName && a.TopScore == b.TopScore && a.TopPlayers == b.TopPlayers &&
         a.TopDate == b.TopDate;
}

std::string AsideName(const std::string& name, const std::string& stamp, int n) {
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  std::string aside = stem + "-" + stamp;
  if (n > 1) aside += "-" + std::to_string(n);
  return aside + extension;
}

// How the damaged table got its second name, so that a failure after it can be undone.
enum class Aside { kLinked, kCopied, kRenamed };

struct KeptAside {
  std::string name;
  Aside how = Aside::kLinked;
};

// Gives the table a name of its own beside it without replacing any file: a second name
// (the table stays in place), else a copy of what was read, else (a file system without links,
// a table that could not be read) a rename, after which the name is empty until the new table
// takes it.
KeptAside KeepAside(Folder& folder, const std::string& name, const std::string& stamp,
                    const std::string* bytes) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = AsideName(name, stamp, n);
    try {
      try {
        folder.Link(name, aside);
        return {aside, Aside::kLinked};
      } catch (const MachineError& e) {
        if (e.code() != kBadFileMode) throw;
      }
      if (bytes != nullptr) {
        folder.CreateNew(aside, *bytes);
        return {aside, Aside::kCopied};
      }
      folder.RenameNoReplace(name, aside);
      return {aside, Aside::kRenamed};
    } catch (const MachineError& e) {
      if (e.code() != kFileAlreadyExists) throw;
    }
  }
  throw MachineError(kPermissionDenied, name + ": no free name to keep the table aside");
}

// Removes a name after a failure, when nothing more can be done about one that stays.
void RemoveQuietly(Folder& folder, const std::string& name) {
  try {
    folder.Remove(name);
  } catch (const MachineError&) {
  }
}

}  // namespace

TableMerge MergeTables(std::string_view stored, std::string_view base, std::string_view mine) {
  TableMerge result;
  std::vector<TopEntry> unmatched = Parse(std::string(base)).entries;
  std::vector<TopEntry> added;
  for (const TopEntry& entry : Parse(std::string(mine)).entries) {
    const auto in_base = std::find_if(unmatched.begin(), unmatched.end(),
                                      [&](const TopEntry& e) { return SameEntry(e, entry); });
    if (in_base != unmatched.end())
      unmatched.erase(in_base);
    else
      added.push_back(entry);
  }
  if (added.empty()) return result;
  // Too long to be a table, as a file of that size is: none of it is read.
  const ParsedTable table =
      stored.size() <= kMaxScoreFileBytes ? Parse(std::string(stored)) : ParsedTable{{}, 0, true};
  if (table.unreadable_line) {
    result.kind = TableMerge::kDamaged;
    result.text = std::string(mine);
    return result;
  }
  result.kind = TableMerge::kMerged;
  result.text = FormatLines(Ranked(table.entries, added, kBest));
  return result;
}

void SortEntries(TopEntries& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TopEntry& a, const TopEntry& b) { return a.TopScore < b.TopScore; });
}

ScoreTableFile::ScoreTableFile(const Files& files, std::string name)
    : files_(&files), name_(std::move(name)) {}

ScoreTableFile::ScoreTableFile(Folder& folder, std::string name)
    : folder_(&folder), name_(std::move(name)) {}

int16_t ScoreTableFile::ReadIn(Folder& folder, const std::string& name, TopEntries& entries) const {
  std::string bytes;
  try {
    bytes = folder.Read(name, kMaxScoreFileBytes);
  } catch (const std::exception& e) {
    return CodeOf(e);
  }
  if (bytes.size() > kMaxScoreFileBytes) return kBadFileMode;
  const ParsedTable table = Parse(std::move(bytes));
  for (std::size_t i = 0; i < table.entries.size() && i < kBest; ++i)
    entries[kBest - i] = table.entries[i];
  return table.entries.size() >= kBest ? 0 : table.first_error;
}

int16_t ScoreTableFile::Read(TopEntries& entries) const {
  Trace* trace = files_ != nullptr ? files_->trace() : nullptr;
  try {
    if (folder_ != nullptr) return ReadIn(*folder_, name_, entries);
    PosixFolder folder(files_->FolderOf(name_));
    const std::string name = files_->Resolve(name_).filename().string();
    const int16_t error = ReadIn(folder, name, entries);
    if (trace != nullptr)
      trace->File(error == kFileNotFound ? "missing" : "open",
                  error == kFileNotFound ? name_ : name_ + " read");
    return error;
  } catch (const std::exception& e) {
    return CodeOf(e);
  }
}

ScoreSave ScoreTableFile::SaveIn(Folder& folder, const std::string& name, TopEntries& entries,
                                 const std::string& stamp) const {
  ScoreSave result;
  const Folder::Kind kind = folder.KindOf(name);
  // A link could be followed out of the folder, a device or FIFO is no table: neither is read
  // nor replaced, and the player is told.
  if (kind == Folder::Kind::kLink || kind == Folder::Kind::kOther) {
    result.error = kBadFileMode;
    SortEntries(entries);
    return result;
  }
  std::string old_bytes;
  bool have_bytes = false, damaged = false;
  ParsedTable old;
  if (kind == Folder::Kind::kFile) {
    try {
      old_bytes = folder.Read(name, kMaxScoreFileBytes);
      // Too long to be a table: kept aside whole, by name, and none of it read.
      have_bytes = old_bytes.size() <= kMaxScoreFileBytes;
    } catch (const MachineError&) {
      // There, but not readable: kept aside whole, by name.
    }
    if (have_bytes) old = Parse(old_bytes);
    damaged = !have_bytes || !old.whole();
  }
  TopEntries merged = Merge(entries, old.entries);

  const std::string temp = TemporaryNameFor(name);
  std::optional<KeptAside> aside;
  try {
    folder.Remove(temp);  // a file of a killed save, or anything planted there
    folder.CreateNew(temp, Format(merged));
    if (damaged) aside = KeepAside(folder, name, stamp, have_bytes ? &old_bytes : nullptr);
    folder.Replace(temp, name);
  } catch (const std::exception& e) {
    result.error = CodeOf(e);
    RemoveQuietly(folder, temp);
    if (aside) {
      // Undone, so that the old table is where it was and once only.
      try {
        if (aside->how == Aside::kRenamed)
          folder.RenameNoReplace(aside->name, name);
        else
          folder.Remove(aside->name);
      } catch (const MachineError&) {
        result.kept_as = aside->name;  // the old table is still there under this name
      }
    }
    entries = merged;  // the table in memory goes on with the new entry
    return result;
  }
  try {
    folder.Sync();
  } catch (const MachineError&) {
    // The new table is in place; only a power cut in the next seconds could still undo that.
  }
  if (aside) result.kept_as = aside->name;
  entries = merged;
  return result;
}

std::string ScoreTableFile::Activity() const {
  if (files_ == nullptr) return {};
  std::filesystem::path table;
  try {
    table = files_->Resolve(name_);
  } catch (const MachineError&) {
    return {};  // no name of the folder: no save of it to watch
  }
  std::string seen;
  for (const std::filesystem::path& path :
       {table, table.parent_path() / TemporaryNameFor(table.filename().string())}) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(path, ec);
    seen += ec ? "-;"
               : std::to_string(static_cast<long long>(written.time_since_epoch().count())) + "," +
                     std::to_string(size) + ";";
  }
  return seen;
}

ScoreSave ScoreTableFile::Save(TopEntries& entries, const std::string& stamp,
                               double lock_seconds) const {
  try {
    if (folder_ != nullptr) return SaveIn(*folder_, name_, entries, stamp);
    FolderLock lock(Files(files_->FolderOf(name_)), lock_seconds);
    PosixFolder folder(files_->FolderOf(name_));
    const std::string name = files_->Resolve(name_).filename().string();
    const bool existed = folder.KindOf(name) != Folder::Kind::kMissing;
    ScoreSave saved = SaveIn(folder, name, entries, stamp);
    if (Trace* trace = files_->trace()) {
      trace->File(existed ? "open" : "missing", existed ? name_ + " read" : name_);
      if (!saved.kept_as.empty()) trace->File("kept aside", name_ + " as " + saved.kept_as);
      trace->File("open", name_ + " write");
      if (saved.error == 0) trace->File("written", name_);
    }
    return saved;
  } catch (const std::exception& e) {
    ScoreSave failed;
    failed.error = CodeOf(e);
    TopEntries merged = Merge(entries, {});
    entries = merged;
    return failed;
  }
}

}  // namespace tob::game
