// BoundedFile on a POSIX file system: open with O_NONBLOCK (so that a FIFO or device answers at
// once), fstat on the descriptor, then pread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/files/bounded_read.h"

namespace tob {

namespace {

[[noreturn]] void Fail(int code, std::string_view name, std::string_view what) {
  throw MachineError(code, std::string(name) + ": " + std::string(what));
}

}  // namespace

// Once the open has succeeded, each failing check closes fd_ itself before throwing, because the
// destructor does not run for an object whose constructor throws.
BoundedFile::BoundedFile(const std::filesystem::path& path, std::size_t max_bytes, int at,
                         bool follow_links)
    : name_(path.string()) {
  // O_NOFOLLOW covers only the last component of the path; links in the folders before it are
  // still followed.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow_links ? 0 : O_NOFOLLOW);
  fd_ = ::openat(at < 0 ? AT_FDCWD : at, path.c_str(), flags);
  if (fd_ < 0) {
    const int err = errno;
    if (err == ENOENT) Fail(kFileNotFound, name_, "file not found");
    if (err == ELOOP && !follow_links) Fail(kBadFileMode, name_, "is a link");
    // A device that answers its open with an error (a tape, a FIFO's other end) is no file.
    if (err == ENXIO || err == ENODEV) Fail(kBadFileMode, name_, "not a regular file");
    Fail(CodeForErrno(err), name_, std::strerror(err));
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    // Kept before close(), which may change errno.
    const int err = errno;
    ::close(fd_);
    Fail(CodeForErrno(err), name_, std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    Fail(kBadFileMode, name_,
         S_ISFIFO(st.st_mode)  ? "a FIFO, not a regular file"
         : S_ISDIR(st.st_mode) ? "a folder, not a regular file"
                               : "a device, not a regular file");
  }
  size_ = static_cast<uint64_t>(st.st_size);
  // A file of exactly max_bytes passes; one byte more is refused.
  if (max_bytes != kNoLimit && size_ > max_bytes) {
    ::close(fd_);
    Fail(kBadFileMode, name_, "larger than " + std::to_string(max_bytes) + " bytes");
  }
}

BoundedFile::~BoundedFile() {
  if (fd_ >= 0) ::close(fd_);
}

// pread() takes its own position, so calls share no file offset. It may return less than asked,
// hence the loop: a result below n means the file ended there.
std::size_t BoundedFile::ReadAt(uint64_t pos, void* buf, std::size_t n) const {
  auto* bytes = static_cast<char*>(buf);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd_, bytes + got, n - got, static_cast<off_t>(pos + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(kDeviceIoError, name_, std::strerror(errno));
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

std::string BoundedFile::ReadUpTo(std::size_t limit) const {
  std::string bytes;
  char chunk[1 << 16];
  while (bytes.size() < limit) {
    // With a limit of 100000 and a longer file, the first pass asks for 65536 bytes and the second
    // for 34464.
    const std::size_t want = std::min(sizeof chunk, limit - bytes.size());
    const std::size_t got = ReadAt(bytes.size(), chunk, want);
    bytes.append(chunk, got);
    if (got < want) break;
  }
  return bytes;
}

// Opened without a limit, so that a longer file is cut rather than refused: with max_bytes 100, a
// 250-byte file gives 101 bytes, which tells the caller it was too long.
std::string ReadRegularFile(const std::filesystem::path& path, std::size_t max_bytes) {
  const BoundedFile file(path, BoundedFile::kNoLimit);
  return file.ReadUpTo(max_bytes == BoundedFile::kNoLimit ? max_bytes : max_bytes + 1);
}

}  // namespace tob
