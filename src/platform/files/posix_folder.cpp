// The folder on a POSIX file system: one descriptor, and every name taken relative to it with
// the *at() calls, so that neither a renamed folder nor a link at the name can redirect a write.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/files/bounded_read.h"
#include "platform/files/folder.h"
#include "platform/files/posix_folder.h"

namespace tob {

namespace {

[[noreturn]] void FailErrno(int err, std::string_view name) {
  throw MachineError(CodeForErrno(err), std::string(name) + ": " + std::strerror(err));
}

[[noreturn]] void Fail(int code, std::string_view name, std::string_view what) {
  throw MachineError(code, std::string(name) + ": " + std::string(what));
}

// Owns a descriptor for the length of a scope. It cannot be copied, since two owners would close
// the same number twice, the second time perhaps after it had been given to another file.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over and leaves -1, so the destructor has nothing to close.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

PosixFolder::PosixFolder(const std::filesystem::path& path) : path_(path) {
  fd_ = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) FailErrno(errno, path.string());
}

PosixFolder::~PosixFolder() {
  if (fd_ >= 0) ::close(fd_);
}

Folder::Kind PosixFolder::KindOf(std::string_view name) const {
  CheckPlainName(name);
  struct stat st {};
  // AT_SYMLINK_NOFOLLOW describes the link itself; without it a link would be reported as whatever
  // it points at.
  if (::fstatat(fd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    const int err = errno;
    if (err == ENOENT) return Kind::kMissing;
    FailErrno(err, name);
  }
  if (S_ISLNK(st.st_mode)) return Kind::kLink;
  return S_ISREG(st.st_mode) ? Kind::kFile : Kind::kOther;
}

std::string PosixFolder::Read(std::string_view name, std::size_t max_bytes) const {
  CheckPlainName(name);
  // The name is opened relative to fd_, and a link there is refused. No limit is given here, so a
  // file longer than max_bytes comes back as max_bytes + 1 bytes instead of an error.
  const BoundedFile file(std::string(name), BoundedFile::kNoLimit, fd_, /*follow_links=*/false);
  return file.ReadUpTo(max_bytes == BoundedFile::kNoLimit ? max_bytes : max_bytes + 1);
}

void PosixFolder::CreateNew(std::string_view name, std::string_view bytes) {
  CheckPlainName(name);
  const std::string n(name);
  Descriptor file(
      ::openat(fd_, n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  // Thrown before the cleanup below is reached, so a name that was already taken is never
  // unlinked.
  if (file.get() < 0) FailErrno(errno, name);
  int err = 0;
  // write() may take only part: if 6 of 10 bytes go, done is 6 and the next call offers the last
  // 4. EINTR leaves err at 0, so the same bytes are offered again.
  for (std::size_t done = 0; done < bytes.size() && err == 0;) {
    const ssize_t wrote = ::write(file.get(), bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno != EINTR) err = errno;
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  if (err == 0 && ::fsync(file.get()) != 0) err = errno;
  // Closed by hand because close() can still report a failed write. Release() comes first so that
  // the destructor does not close it a second time, and an earlier error is kept over this one.
  if (::close(file.Release()) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlinkat(fd_, n.c_str(), 0);
    FailErrno(err, name);
  }
}

void PosixFolder::Replace(std::string_view from, std::string_view to) {
  CheckPlainName(from);
  CheckPlainName(to);
  if (::renameat(fd_, std::string(from).c_str(), fd_, std::string(to).c_str()) != 0)
    FailErrno(errno, to);
}

void PosixFolder::Link(std::string_view from, std::string_view to) {
  CheckPlainName(from);
  CheckPlainName(to);
  if (::linkat(fd_, std::string(from).c_str(), fd_, std::string(to).c_str(), 0) == 0) return;
  const int err = errno;
  // These errors mean that a second name cannot be made for this file here, whatever to is; a name
  // already taken goes on to FailErrno() instead.
  if (err == EPERM || err == ENOTSUP || err == EXDEV || err == EMLINK || err == ENOSYS)
    Fail(kBadFileMode, from, "no second name can be given here");
  FailErrno(err, to);
}

void PosixFolder::RenameNoReplace(std::string_view from, std::string_view to) {
  CheckPlainName(from);
  CheckPlainName(to);
  const std::string f(from), t(to);
#ifdef RENAME_NOREPLACE
  if (::renameat2(fd_, f.c_str(), fd_, t.c_str(), RENAME_NOREPLACE) == 0) return;
  const int err = errno;
  // EINVAL and ENOSYS mean that the flag or the call is not supported, and only then is the
  // fallback below used; any other error, such as a taken name, is final.
  if (err != EINVAL && err != ENOSYS) FailErrno(err, to);
#endif
  // A file system without the flag: look, then rename (only this program names files here).
  if (KindOf(to) != Kind::kMissing) Fail(kFileAlreadyExists, to, "file exists");
  if (::renameat(fd_, f.c_str(), fd_, t.c_str()) != 0) FailErrno(errno, to);
}

void PosixFolder::Remove(std::string_view name) {
  CheckPlainName(name);
  // With flags 0 a folder is not removed but reported as an error.
  if (::unlinkat(fd_, std::string(name).c_str(), 0) != 0 && errno != ENOENT) FailErrno(errno, name);
}

void PosixFolder::Sync() {
  if (::fsync(fd_) != 0) FailErrno(errno, path_.string());
}

// Returns an empty string when nothing speaks against the path, which includes a path that does
// not exist yet. Links are followed, and the error_code keeps status() from throwing.
std::string TraceTargetProblem(const std::filesystem::path& path) {
  std::error_code ec;
  const auto type = std::filesystem::status(path, ec).type();
  if (type == std::filesystem::file_type::directory) return "it is a folder";
  if (type != std::filesystem::file_type::fifo) return "";
  // Opening a FIFO for writing would otherwise wait for a reader; with O_NONBLOCK it fails at once
  // with ENXIO when there is none.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO ? "no program reads that FIFO" : std::strerror(errno);
  ::close(fd);
  return "";
}

}  // namespace tob
