// The POSIX side of the machine's files: keeping a file aside under a new name without
// replacing another, the folder lock, and seeks at 64-bit positions.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "platform/errors.h"
#include "platform/files/files.h"
#include "platform/files/posix_files.h"
#include "platform/trace/trace.h"

namespace tob {

namespace {

[[noreturn]] void Fail(int code, std::string_view name, std::string_view what) {
  throw MachineError(code, std::string(name) + ": " + std::string(what));
}

}  // namespace

bool SeekTo(std::FILE* file, uint64_t pos) {
  return ::fseeko(file, static_cast<off_t>(pos), SEEK_SET) == 0;
}

std::string Files::KeepAside(std::string_view name, std::string_view stamp) const {
  const std::filesystem::path from = Resolve(name);
  const std::string stem = from.stem().string();
  const std::string extension = from.extension().string();
  for (int n = 1; n < 1000; ++n) {
    std::string aside = stem + "-" + std::string(stamp);
    if (n > 1) aside += "-" + std::to_string(n);
    aside += extension;
    const std::filesystem::path to = from.parent_path() / aside;
    // A hard link fails rather than replace a file of that name, which a plain rename would.
    if (::link(from.c_str(), to.c_str()) == 0) {
      if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str());
        Fail(CodeForErrno(err), name, std::strerror(err));
      }
      if (trace_ != nullptr) trace_->File("kept aside", std::string(name) + " as " + aside);
      return aside;
    }
    const int err = errno;
    if (err == EEXIST) continue;
    if (err != EPERM && err != ENOTSUP && err != EXDEV)
      Fail(CodeForErrno(err), name, std::strerror(err));
    // A file system without hard links: check, then rename.
    std::error_code ec;
    if (std::filesystem::exists(to, ec) || ec) continue;
    std::filesystem::rename(from, to, ec);
    if (ec) Fail(CodeForErrno(ec.value()), name, ec.message());
    if (trace_ != nullptr) trace_->File("kept aside", std::string(name) + " as " + aside);
    return aside;
  }
  Fail(kPermissionDenied, name, "no free name to keep the file aside");
}

FolderLock::FolderLock(const Files& files, double timeout_seconds) {
  const std::filesystem::path& folder = files.folder();
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    const int err = errno;
    Fail(CodeForErrno(err), folder.string(), std::strerror(err));
  }
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= give_up) {
      ::close(fd_);
      fd_ = -1;
      Fail(err == EWOULDBLOCK ? kDeviceTimeout : CodeForErrno(err), folder.string(),
           err == EWOULDBLOCK ? "another game is saving" : std::strerror(err));
    }
    // Another game is replacing the table, which takes milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace tob
