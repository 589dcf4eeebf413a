// The POSIX calls of posix_files.h.
#include "platform/files/posix_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace tob {

int HardLink(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RemoveName(const std::filesystem::path& name) {
  return ::unlink(name.c_str()) == 0 ? 0 : errno;
}

int OpenFolderToLock(const std::filesystem::path& folder, int& err) {
  // An empty path stands for the current directory, since open() would fail on an empty string.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  err = fd < 0 ? errno : 0;
  return fd;
}

// The lock belongs to the open file description, so two descriptors opened separately exclude each
// other even inside one process.
int TryLockFolder(int descriptor) {
  return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

void CloseFolder(int descriptor) { ::close(descriptor); }

}  // namespace tob
