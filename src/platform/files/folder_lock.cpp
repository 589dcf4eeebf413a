/*
 * Takes an exclusive lock on the game's folder by polling: the constructor opens a descriptor and
 * retries the non-blocking lock until it is granted, another error comes up or a steady-clock
 * deadline passes, and the destructor closes the descriptor.
 */
#include "platform/files/folder_lock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/errors.h"
#include "platform/files/posix_files.h"

namespace tob {

FolderLock::FolderLock(const Files& files, double timeout_seconds) {
  const std::filesystem::path& folder = files.folder();
  int err = 0;
  fd_ = OpenFolderToLock(folder, err);
  if (fd_ < 0) throw MachineError(CodeForErrno(err), folder.string() + ": " + std::strerror(err));
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  while ((err = TryLockFolder(fd_)) != 0) {
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= give_up) {
      // The destructor does not run when the constructor throws, so the descriptor has to be
      // closed here.
      CloseFolder(fd_);
      fd_ = -1;
      throw MachineError(err == EWOULDBLOCK ? kDeviceTimeout : CodeForErrno(err),
                         folder.string() + ": " +
                             (err == EWOULDBLOCK ? "another game is saving" : std::strerror(err)));
    }
    // Another game is replacing the table, which takes milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) CloseFolder(fd_);  // closing releases the lock
}

}  // namespace tob
