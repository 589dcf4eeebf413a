#pragma once
// The player's own folders, as the freedesktop.org base directories name them.
#include <filesystem>
#include <functional>
#include <string>

namespace tob::folders {

// Reads an environment variable; nullptr when it is not set. Tests pass their own.
using Environment = std::function<const char*(const char*)>;
Environment SystemEnvironment();

// $XDG_DATA_HOME/toberick, else ~/.local/share/toberick; empty when neither is known.
std::filesystem::path UserDataFolder(const Environment& env);

// The pictures folder: XDG_PICTURES_DIR from the environment or from
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/Pictures; only an existing
// folder counts. Otherwise the current folder.
std::filesystem::path PicturesFolder(const Environment& env);

}  // namespace tob::folders
