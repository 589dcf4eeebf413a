/*
 * Writes the trace through C stdio and keeps the message of the first failure. A null file_ means
 * not open, or closed after a failed write: Write then does nothing and Close just returns the
 * kept message.
 */
#include "platform/trace/trace_file.h"

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/files/folder.h"
#include "platform/files/posix_folder.h"

namespace tob {

TraceFile::~TraceFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TraceFile::Open(const std::filesystem::path& path, std::string& error) {
  path_ = path;
  if (const std::string problem = TraceTargetProblem(path); !problem.empty()) {
    error = "toberick: cannot create the trace file " + path.string() + ": " + problem;
    return false;
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error = "toberick: cannot create the trace file " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void TraceFile::KeepFailure(int err) {
  if (!failure_.empty()) return;
  failure_ = "toberick: writing the trace file " + path_.string() +
             " failed: " + std::strerror(err != 0 ? err : EIO);
}

void TraceFile::Write(const std::string& line) {
  if (file_ == nullptr) return;
  // Cleared so that an older error is not reported; if the failing call sets none, KeepFailure
  // falls back to EIO.
  errno = 0;
  if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF ||
      (flush_each_line_ && std::fflush(file_) != 0)) {
    KeepFailure(errno);
    std::fclose(file_);
    // Nulled before the throw, so neither Close nor the destructor closes the file twice.
    file_ = nullptr;
    throw ProgramExit{1};
  }
}

std::string TraceFile::Close() {
  if (file_ == nullptr) return failure_;
  errno = 0;
  bool failed = std::fflush(file_) != 0;
  int err = errno;
  // fclose comes first in the condition so that it runs even after a failed flush, whose error is
  // the one kept.
  if (std::fclose(file_) != 0 && !failed) {
    failed = true;
    err = errno;
  }
  file_ = nullptr;
  if (failed) KeepFailure(err);
  return failure_;
}

}  // namespace tob
