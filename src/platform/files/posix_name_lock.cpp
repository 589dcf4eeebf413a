// NameLock with flock(): the lock belongs to the open file, so it ends when the process does.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/folder.h"
#include "platform/files/name_lock.h"

namespace tob {

NameLock::Result NameLock::Take(const std::filesystem::path& folder, std::string_view name,
                                std::unique_ptr<NameLock>& lock) {
  try {
    CheckPlainName(name);
  } catch (...) {
    return Result::kUnavailable;
  }
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Result::kUnavailable;
  // The name is looked up in the folder already opened as dir. O_CLOEXEC keeps a program started
  // by exec from inheriting the descriptor, and the lock with it.
  const int fd = ::openat(dir, std::string(name).c_str(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  ::close(dir);
  if (fd < 0) return Result::kUnavailable;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Saved before close(), which may overwrite errno and so report a busy lock as kUnavailable.
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Result::kBusy : Result::kUnavailable;
  }
  lock.reset(new NameLock(fd));
  return Result::kHeld;
}

// Closing the descriptor is what gives up the lock; the file stays in the folder for the next
// Take.
NameLock::~NameLock() { ::close(fd_); }

}  // namespace tob
