#pragma once
// A folder that fails one chosen step: it passes every operation on to the folder it wraps,
// writes down what each one was, and makes the one numbered fail_at (0-based, counting every
// operation) throw instead, as a full disk or an I/O error would. A run with fail_at = -1
// counts the steps, so a test can then make each of them fail in turn.
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/files/folder.h"

namespace tob::test {

class FaultyFolder : public Folder {
 public:
  explicit FaultyFolder(Folder& inner, int fail_at = -1, int code = kDiskFull)
      : inner_(inner), fail_at_(fail_at), code_(code) {}

  mutable std::vector<std::string> steps;
  bool no_links = false;    // a file system without hard links (a FAT stick)
  bool unreadable = false;  // every read refused, as for a file of another user  // "CreateNew
                            // TOBERICK.TOP.new", ...

  Kind KindOf(std::string_view name) const override {
    Step("KindOf", name);
    return inner_.KindOf(name);
  }
  std::string Read(std::string_view name, std::size_t max_bytes) const override {
    Step("Read", name);
    if (unreadable) throw MachineError(kPermissionDenied, std::string(name) + ": not readable");
    return inner_.Read(name, max_bytes);
  }
  void CreateNew(std::string_view name, std::string_view bytes) override {
    Step("CreateNew", name);
    inner_.CreateNew(name, bytes);
  }
  void Replace(std::string_view from, std::string_view to) override {
    Step("Replace", from);
    inner_.Replace(from, to);
  }
  void Link(std::string_view from, std::string_view to) override {
    Step("Link", to);
    if (no_links) throw MachineError(kBadFileMode, std::string(to) + ": no links here");
    inner_.Link(from, to);
  }
  void RenameNoReplace(std::string_view from, std::string_view to) override {
    Step("RenameNoReplace", to);
    inner_.RenameNoReplace(from, to);
  }
  void Remove(std::string_view name) override {
    Step("Remove", name);
    inner_.Remove(name);
  }
  void Sync() override {
    Step("Sync", "");
    inner_.Sync();
  }
  std::string Describe() const override { return inner_.Describe(); }

 private:
  void Step(std::string_view what, std::string_view name) const {
    const int n = static_cast<int>(steps.size());
    steps.push_back(std::string(what) + " " + std::string(name));
    if (n == fail_at_) throw MachineError(code_, std::string(name) + ": injected failure");
  }

  Folder& inner_;
  int fail_at_;
  int code_;
};

}  // namespace tob::test
