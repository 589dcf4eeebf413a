/*
 * Turns environment variables into folder paths, falling back step by step when a value is unset
 * or not absolute. Lookups go through the Environment passed in, so a caller can replace the real
 * one. UserDataFolder only builds a path and never looks at the disk, while PicturesFolder checks
 * that a folder exists before choosing it.
 */
#include "app/folders/user_folders.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace tob::folders {

namespace {

// Only absolute paths count: the base directory rules say a relative one is to be ignored.
std::filesystem::path AbsoluteOrEmpty(const char* value) {
  // Empty text is refused too, as its first character is the terminating zero.
  if (value == nullptr || *value != '/') return {};
  return value;
}

bool IsFolder(const std::filesystem::path& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_directory(p, ec);
}

// One line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" (only $HOME is expanded).
std::filesystem::path PicturesFromUserDirs(const std::filesystem::path& file,
                                           const std::filesystem::path& home) {
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    // The key must start at column 0, so a line commented out with # is skipped.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // With home /home/ann, "$HOME/Pictures" loses its five characters of $HOME and gives
    // /home/ann/Pictures.
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) return {};
      return home.string() + value.substr(5);
    }
    // The first line with the key decides, even when its value is refused and the result is empty.
    return AbsoluteOrEmpty(value.c_str());
  }
  return {};
}

}  // namespace

Environment SystemEnvironment() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

std::filesystem::path UserDataFolder(const Environment& env) {
  std::filesystem::path base = AbsoluteOrEmpty(env("XDG_DATA_HOME"));
  if (base.empty()) {
    const std::filesystem::path home = AbsoluteOrEmpty(env("HOME"));
    if (home.empty()) return {};
    base = home / ".local" / "share";
  }
  return base / "toberick";
}

std::filesystem::path PicturesFolder(const Environment& env) {
  const std::filesystem::path home = AbsoluteOrEmpty(env("HOME"));
  std::filesystem::path chosen = AbsoluteOrEmpty(env("XDG_PICTURES_DIR"));
  if (chosen.empty()) {
    std::filesystem::path config = AbsoluteOrEmpty(env("XDG_CONFIG_HOME"));
    if (config.empty() && !home.empty()) config = home / ".config";
    if (!config.empty()) chosen = PicturesFromUserDirs(config / "user-dirs.dirs", home);
  }
  // A pictures folder set to the home folder itself means "no pictures folder".
  if (IsFolder(chosen) && chosen != home) return chosen;
  // Also reached when the configured folder does not exist or is the home folder itself.
  if (!home.empty() && IsFolder(home / "Pictures")) return home / "Pictures";
  return ".";
}

}  // namespace tob::folders
