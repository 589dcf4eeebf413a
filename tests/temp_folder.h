#pragma once
// A fresh folder of its own under the system's temporary folder, for one test or rig, removed with
// everything in it when the holder goes.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tob::test {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "toberick-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // A test may have taken its own rights away (a read-only folder): give them back to remove it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Makes the folder sub (and its parents) inside this one and returns its path.
  std::filesystem::path Folder(const std::string& sub) const {
    std::filesystem::create_directories(path_ / sub);
    return path_ / sub;
  }

 private:
  std::filesystem::path path_;
};

// Writes text to file, making its folders first.
inline void Put(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The bytes of file ("" when it cannot be read).
inline std::string Get(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tob::test
