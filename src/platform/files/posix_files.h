#pragma once
// What the machine's files need of POSIX beyond the C++ library: hard links and a folder's lock
// (reads go through bounded_read.h). Only the files of platform/ named posix_* include system
// headers; the rest of the machine's files (files.cpp, folder_lock.cpp) is written over these.
#include <filesystem>

namespace tob {

// Gives the file from the second name to, failing with EEXIST rather than replacing anything
// there. 0, or the errno of the failure.
int HardLink(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes the name (a link itself, never its target). 0, or the errno of the failure.
int RemoveName(const std::filesystem::path& name);

// A descriptor of the folder to hold its lock by, or -1 with the errno in err.
int OpenFolderToLock(const std::filesystem::path& folder, int& err);
// Takes the folder's exclusive lock without waiting: 0, EWOULDBLOCK while another process holds
// it, or the errno of another failure. The lock goes with the descriptor (and the process).
int TryLockFolder(int descriptor);
// Closes the descriptor, which releases its lock.
void CloseFolder(int descriptor);

}  // namespace tob
