#include "platform/files/folder.h"

#include <algorithm>
#include <string>

#include "platform/errors.h"
#include "platform/files/posix_folder.h"

namespace tob {

namespace {

[[noreturn]] void Fail(int code, std::string_view name, std::string_view what) {
  throw MachineError(code, std::string(name) + ": " + std::string(what));
}

}  // namespace

void CheckPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0:", 4)) != std::string_view::npos)
    Fail(kBadFileName, name, "not a plain file name");
}

std::string TemporaryNameFor(std::string_view name) { return std::string(name) + ".new"; }

void ReplaceFile(Folder& folder, std::string_view name, std::string_view bytes) {
  CheckPlainName(name);
  // Renaming over a link would replace the link, not write through it, so this is not what
  // keeps writes inside the folder; it keeps a link or device the player made from being
  // silently turned into a plain file.
  const Folder::Kind kind = folder.KindOf(name);
  if (kind == Folder::Kind::kLink) Fail(kBadFileMode, name, "is a link: left as it is");
  if (kind == Folder::Kind::kOther) Fail(kBadFileMode, name, "is not a regular file");
  const std::string temp = TemporaryNameFor(name);
  // Whatever an earlier run left under the temporary name goes first: a file killed mid-write,
  // or a link planted there, removed as a name.
  folder.Remove(temp);
  folder.CreateNew(temp, bytes);
  try {
    folder.Replace(temp, name);
  } catch (...) {
    try {
      folder.Remove(temp);
    } catch (const MachineError&) {  // the failure that matters is the rename's
    }
    throw;
  }
  // The new file is in place already; a folder that cannot be synced changes nothing of that.
  try {
    folder.Sync();
  } catch (const MachineError&) {
  }
}

void ReplaceFile(const std::filesystem::path& folder, std::string_view name,
                 std::string_view bytes) {
  PosixFolder opened(folder);
  ReplaceFile(opened, name, bytes);
}

// --- MemoryFolder ---------------------------------------------------------------------------

Folder::Kind MemoryFolder::KindOf(std::string_view name) const {
  const auto it = entries.find(name);
  return it == entries.end() ? Kind::kMissing : it->second.kind;
}

std::string MemoryFolder::Read(std::string_view name, std::size_t max_bytes) const {
  const auto it = entries.find(name);
  if (it == entries.end()) Fail(kFileNotFound, name, "file not found");
  if (it->second.kind != Kind::kFile) Fail(kBadFileMode, name, "not a regular file");
  const std::string& bytes = it->second.bytes;
  return bytes.substr(0, max_bytes == std::string::npos ? max_bytes : max_bytes + 1);
}

void MemoryFolder::CreateNew(std::string_view name, std::string_view bytes) {
  CheckPlainName(name);
  if (entries.count(name) != 0) Fail(kFileAlreadyExists, name, "file exists");
  entries.emplace(std::string(name), Entry{Kind::kFile, std::string(bytes)});
}

void MemoryFolder::Replace(std::string_view from, std::string_view to) {
  CheckPlainName(to);
  const auto it = entries.find(from);
  if (it == entries.end()) Fail(kFileNotFound, from, "file not found");
  Entry moved = std::move(it->second);
  entries.erase(it);
  entries.insert_or_assign(std::string(to), std::move(moved));
}

void MemoryFolder::Link(std::string_view from, std::string_view to) {
  CheckPlainName(to);
  const auto it = entries.find(from);
  if (it == entries.end()) Fail(kFileNotFound, from, "file not found");
  if (entries.count(to) != 0) Fail(kFileAlreadyExists, to, "file exists");
  // A copy stands for a second name: nothing here writes to a file after it is made.
  Entry copy = it->second;
  entries.emplace(std::string(to), std::move(copy));
}

void MemoryFolder::RenameNoReplace(std::string_view from, std::string_view to) {
  if (entries.count(to) != 0) Fail(kFileAlreadyExists, to, "file exists");
  Replace(from, to);
}

void MemoryFolder::Remove(std::string_view name) {
  const auto it = entries.find(name);
  if (it != entries.end()) entries.erase(it);
}

}  // namespace tob
