#pragma once
// The one way a file is opened for reading. It never waits (a FIFO without a writer, a device,
// a terminal are opened without blocking and then refused), never reads anything but a regular
// file, and never reads more than its caller allows: the size is looked at on the open file,
// before any byte is read, so a huge or sparse file costs nothing and a file swapped for a FIFO
// between a look and the open cannot hang the game.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tob {

class BoundedFile {
 public:
  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

  // Opens path (relative to the folder descriptor at, or to the current folder when at is -1;
  // a link at the name itself is refused unless follow_links). Throws MachineError:
  // kFileNotFound when nothing has that name, kBadFileMode for a link not followed, anything
  // but a regular file, or a file longer than max_bytes (said with the limit), kPermissionDenied,
  // kDeviceIoError...
  BoundedFile(const std::filesystem::path& path, std::size_t max_bytes, int at = -1,
              bool follow_links = true);
  ~BoundedFile();
  BoundedFile(const BoundedFile&) = delete;
  BoundedFile& operator=(const BoundedFile&) = delete;

  // The size when the file was opened.
  uint64_t size() const { return size_; }
  // Up to n bytes at byte position pos; how many were read (fewer at the end). Throws
  // MachineError(kDeviceIoError) when the disk fails.
  std::size_t ReadAt(uint64_t pos, void* buf, std::size_t n) const;
  // The bytes from the start, at most limit of them (a file that grew since it was opened gives
  // no more than that either).
  std::string ReadUpTo(std::size_t limit) const;

 private:
  std::string name_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

// The bytes of the regular file at path, at most max_bytes + 1 of them (so that the caller sees
// that it is longer); the open is BoundedFile's, without its size limit.
std::string ReadRegularFile(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace tob
