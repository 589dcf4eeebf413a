#pragma once
// The folder on a POSIX file system (see folder.h for what a Folder promises), and the other
// reads of the disk that must not hang or be redirected: a regular file by its path, and whether
// a trace can go to a path.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/bounded_read.h"  // ReadRegularFile, for a file its caller names
#include "platform/files/folder.h"

namespace tob {

class PosixFolder : public Folder {
 public:
  // Opens the folder (following links on the way there: the folder itself is the caller's
  // choice). Throws MachineError: kPathNotFound, kPermissionDenied...
  explicit PosixFolder(const std::filesystem::path& path);
  ~PosixFolder() override;
  PosixFolder(const PosixFolder&) = delete;
  PosixFolder& operator=(const PosixFolder&) = delete;

  int descriptor() const { return fd_; }
  Kind KindOf(std::string_view name) const override;
  std::string Read(std::string_view name, std::size_t max_bytes) const override;
  void CreateNew(std::string_view name, std::string_view bytes) override;
  void Replace(std::string_view from, std::string_view to) override;
  void Link(std::string_view from, std::string_view to) override;
  void RenameNoReplace(std::string_view from, std::string_view to) override;
  void Remove(std::string_view name) override;
  void Sync() override;
  std::string Describe() const override { return path_.string(); }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// Why a stream of lines (a trace) cannot go to path, or "" when it can. A FIFO is fine while a
// program reads it, and said at once when none does (opening it would wait for ever).
std::string TraceTargetProblem(const std::filesystem::path& path);

}  // namespace tob
