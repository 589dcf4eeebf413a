// The player's data and pictures folders from the environment and user-dirs.dirs.
#include "app/folders/user_folders.h"

#include <gtest/gtest.h>

#include <map>

#include "temp_folder.h"

namespace tob::folders {
namespace {

using test::Put;
using test::TempFolder;

Environment Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(UserFolders, DataFolder) {
  EXPECT_EQ(UserDataFolder(Env({{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/a"}})),
            "/x/data/toberick");
  // A relative XDG_DATA_HOME is ignored, as the base directory rules ask.
  EXPECT_EQ(UserDataFolder(Env({{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/a"}})),
            "/home/a/.local/share/toberick");
  EXPECT_EQ(UserDataFolder(Env({{"HOME", "/home/a"}})), "/home/a/.local/share/toberick");
  EXPECT_TRUE(UserDataFolder(Env({})).empty());
}

TEST(UserFolders, PicturesFolder) {
  TempFolder t;
  const std::string home = t.Folder("home").string();
  // No pictures folder at all: the current folder.
  EXPECT_EQ(PicturesFolder(Env({{"HOME", home}})), ".");
  EXPECT_EQ(PicturesFolder(Env({})), ".");

  const auto pictures = t.Folder("home/Pictures");
  EXPECT_EQ(PicturesFolder(Env({{"HOME", home}})), pictures);

  // user-dirs.dirs, with $HOME expanded, in the default and in a given configuration folder.
  const auto bilder = t.Folder("home/Bilder");
  Put(t.path() / "home/.config/user-dirs.dirs",
      "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(PicturesFolder(Env({{"HOME", home}})), bilder);
  const auto config = t.Folder("config");
  Put(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"" + (t.path() / "shots").string() + "\"\n");
  EXPECT_EQ(PicturesFolder(Env({{"HOME", home}, {"XDG_CONFIG_HOME", config.string()}})),
            pictures);  // the named folder does not exist
  const auto shots = t.Folder("shots");
  EXPECT_EQ(PicturesFolder(Env({{"HOME", home}, {"XDG_CONFIG_HOME", config.string()}})), shots);

  // The variable wins; a pictures folder set to the home folder means there is none.
  EXPECT_EQ(PicturesFolder(Env({{"HOME", home}, {"XDG_PICTURES_DIR", shots.string()}})), shots);
  EXPECT_EQ(PicturesFolder(Env({{"HOME", home}, {"XDG_PICTURES_DIR", home}})), pictures);
}

}  // namespace
}  // namespace tob::folders
