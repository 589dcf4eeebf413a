#pragma once
// The file a run's trace goes to (--trace FILE), for the headless runner and the window alike.
// A trace that stops being written is a run whose record is lost: the first line that cannot be
// written ends the run (ProgramExit with status 1), and the run says why when it ends.
#include <cstdio>
#include <filesystem>
#include <string>

namespace tob {

class TraceFile {
 public:
  // flush_each_line: each line reaches the file as it happens, for a tool watching it.
  explicit TraceFile(bool flush_each_line) : flush_each_line_(flush_each_line) {}
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Creates the file (or empties it). On failure returns false with the message in error.
  bool Open(const std::filesystem::path& path, std::string& error);
  bool is_open() const { return file_ != nullptr; }
  // Writes one line. The first that fails keeps its message and throws ProgramExit{1}; later
  // lines are dropped.
  void Write(const std::string& line);
  // Puts the rest on disk and closes the file; returns why writing failed, "" when it did not.
  std::string Close();

 private:
  void KeepFailure(int err);
  bool flush_each_line_;
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::string failure_;
};

}  // namespace tob
