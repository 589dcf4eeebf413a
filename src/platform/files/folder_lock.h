#pragma once
// An exclusive lock on a folder, held while the object lives, so that programs sharing the folder
// take turns at read-modify-replace.
#include "platform/files/files.h"

namespace tob {

// Waits at most timeout_seconds (sleeping, not spinning), then throws MachineError(kDeviceTimeout:
// another game is saving); a folder that cannot be opened throws too. The lock goes with the
// process, so a program killed while holding it blocks nobody.
class FolderLock {
 public:
  explicit FolderLock(const Files& files, double timeout_seconds = 10);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace tob
