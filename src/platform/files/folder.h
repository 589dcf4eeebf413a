#pragma once
// A folder this program writes in. It is named once; after that every operation takes a plain
// file name of that folder (no separators, no "..") and never follows a link at the name itself,
// so nothing planted in the folder can send a write to a file elsewhere.
//
// ReplaceFile() is the one way a file of ours is written: "<name>.new" is created afresh
// (O_CREAT|O_EXCL|O_NOFOLLOW through the folder's descriptor; one left by an earlier run is
// removed first, as a name, never through a link), written, synced, renamed over the name, and
// the folder synced. A reader sees the old file or the new one, never part of one; a program
// killed at any moment leaves the old file or the new one in place.
//
// PosixFolder (posix_folder.h) does this on disk; MemoryFolder in memory, for fuzzing and for
// tests, which can also wrap either to make any single step fail.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace tob {

class Folder {
 public:
  enum class Kind { kMissing, kFile, kLink, kOther };  // kOther: a folder, a FIFO, a device...

  virtual ~Folder() = default;

  // What the name is in the folder, the name itself (a link is kLink, whatever it points at).
  virtual Kind KindOf(std::string_view name) const = 0;
  // The bytes of a regular file, at most max_bytes + 1 of them (so that the caller sees that it
  // is longer). Throws MachineError: kFileNotFound when there is no such name, kBadFileMode for a
  // link or a special file (never opened, so a FIFO cannot hang it), kPermissionDenied...
  virtual std::string Read(std::string_view name, std::size_t max_bytes) const = 0;
  // Makes a new file of bytes and syncs it. Throws kFileAlreadyExists when the name is taken (by
  // anything, a dangling link too), kDiskFull...; after a failure nothing of the name is left.
  virtual void CreateNew(std::string_view name, std::string_view bytes) = 0;
  // Renames from to to in one step, replacing what to was.
  virtual void Replace(std::string_view from, std::string_view to) = 0;
  // Gives the file from a second name to, never replacing anything: kFileAlreadyExists when to
  // is taken, kBadFileMode when the file system has no hard links.
  virtual void Link(std::string_view from, std::string_view to) = 0;
  // Renames from to to unless to is taken (kFileAlreadyExists).
  virtual void RenameNoReplace(std::string_view from, std::string_view to) = 0;
  // Removes the name (a link itself, never its target); a name that is not there is no error.
  virtual void Remove(std::string_view name) = 0;
  // Puts the folder's names on disk, so that a rename survives a power cut.
  virtual void Sync() = 0;
  // For messages: where the folder is.
  virtual std::string Describe() const = 0;
};

// The name ReplaceFile() writes first.
std::string TemporaryNameFor(std::string_view name);

// Replaces (or creates) name with bytes as described above. A name that is a link or a special
// file is refused (MachineError kBadFileMode) and left as it is. On any failure the name keeps
// what it had and the temporary file is gone.
void ReplaceFile(Folder& folder, std::string_view name, std::string_view bytes);
// The same in the folder at path (opened as a PosixFolder).
void ReplaceFile(const std::filesystem::path& folder, std::string_view name,
                 std::string_view bytes);

// Throws MachineError(kBadFileName) unless name is a plain file name.
void CheckPlainName(std::string_view name);

class MemoryFolder : public Folder {
 public:
  struct Entry {
    Kind kind = Kind::kFile;
    std::string bytes;
  };
  std::map<std::string, Entry, std::less<>> entries;

  Kind KindOf(std::string_view name) const override;
  std::string Read(std::string_view name, std::size_t max_bytes) const override;
  void CreateNew(std::string_view name, std::string_view bytes) override;
  void Replace(std::string_view from, std::string_view to) override;
  void Link(std::string_view from, std::string_view to) override;
  void RenameNoReplace(std::string_view from, std::string_view to) override;
  void Remove(std::string_view name) override;
  void Sync() override {}
  std::string Describe() const override { return "(memory)"; }
};

}  // namespace tob
