#pragma once
// What the machine's files need of POSIX beyond the C++ library. Only the files of platform/
// named posix_* include system headers (posix_files.cpp: links, locks and seeks for Files,
// FolderLock and BinaryFile; posix_folder.cpp: the folder written through its descriptor).
#include <cstdint>
#include <cstdio>

namespace tob {

// Moves file to byte position pos (beyond 2 GiB too); false when it cannot.
bool SeekTo(std::FILE* file, uint64_t pos);

}  // namespace tob
