#pragma once
// A lock a program holds for as long as it runs, on a name of a folder: the file of that name is
// made when missing (never through a link) and locked; a second program, or a second lock taken
// in this one, finds it held. The lock goes with the process, so a program killed while holding
// it blocks nobody.
#include <filesystem>
#include <memory>
#include <string_view>

namespace tob {

class NameLock {
 public:
  enum class Result { kHeld, kBusy, kUnavailable };

  // Takes the lock without waiting: kHeld (and the lock in lock), kBusy when another holds it,
  // kUnavailable when the folder or the file cannot be used for a lock (read-only, a link...).
  static Result Take(const std::filesystem::path& folder, std::string_view name,
                     std::unique_ptr<NameLock>& lock);
  ~NameLock();
  NameLock(const NameLock&) = delete;
  NameLock& operator=(const NameLock&) = delete;

 private:
  explicit NameLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace tob
