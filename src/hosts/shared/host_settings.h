#pragma once
// What a player's host remembers between runs: the aids, the sound level, full screen and the
// window's size. The game's own rules have no settings; these only change how it is shown and
// heard. Kept as "name = value" lines in the user's configuration folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tob::hosts {

struct HostSettings {
  bool symbols = false;
  bool hint = false;
  bool palette = false;  // the colour-blind display colours
  int volume = 100;      // percent, 0..100
  bool muted = false;
  bool fullscreen = false;
  int window_w = 0, window_h = 0;  // 0: the host chooses
  bool pause_on_focus_loss = false;
  bool read_aloud = false;  // questions and messages said aloud
  bool choices = false;     // the choices as buttons below the picture
  bool scoreboard = false;
  int prince_pace = 1;          // the computer player's waits and spin: 1, 2 or 4 times as fast
  bool ask_before_esc = false;  // Esc and both buttons ask first, as closing the window does

  bool operator==(const HostSettings&) const = default;
};

inline constexpr int kVolumeStep = 10;

std::string FormatSettings(const HostSettings& settings);
// False, with the reason ("line N: ...") and out unchanged, for anything but a whole valid file.
// A line naming a setting this version does not know (another version's, or a host's this
// build lacks) spoils nothing: it goes into unknown, when given, as it was written.
bool ParseSettings(std::string_view text, HostSettings& out, std::string& reason,
                   std::vector<std::string>* unknown = nullptr);

// $XDG_CONFIG_HOME/toberick/settings, else $HOME/.config/toberick/settings; empty when neither
// variable is set to an absolute folder.
std::filesystem::path DefaultSettingsPath();

// The settings file of one host. A missing file gives the defaults quietly; a damaged one gives
// the defaults with one line of warning, and is rewritten at the next change. Saving replaces
// the file whole, so a crash never leaves half a file; a save that fails is said once. A file
// that is a link is read and written through (the link stays); a FIFO or device is refused
// without being opened for long.
class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path path, std::FILE* warnings = stderr)
      : path_(std::move(path)), warnings_(warnings) {}

  HostSettings Load();
  // Whether the last Load found a file (damaged or not): without one, this is a first start.
  bool existed() const { return existed_; }
  // Writes the settings when they differ from what the file holds (or it was damaged), or
  // always when asked to (a first start leaves a file even when nothing was changed).
  void Save(const HostSettings& settings, bool always = false);
  const std::filesystem::path& path() const { return path_; }

 private:
  void Warn(const std::string& line);
  std::filesystem::path path_;
  std::FILE* warnings_;
  HostSettings stored_;
  bool stored_valid_ = false;
  bool save_failure_said_ = false;
  std::vector<std::string> unknown_lines_;  // kept as they were when the file is rewritten
  bool existed_ = false;
};

}  // namespace tob::hosts
