/*
 * Turns a player's settings into "name = value" text and back, and keeps one such file up to date
 * on disk. Load reads the file, has ParseSettings check it whole and remembers the result; Save
 * compares new settings with that memory and writes only when there is something to write. Lines
 * with unknown names travel from Load to Save in unknown_lines_, so Load has to come before the
 * first Save or a rewrite loses them. File trouble ends as a warning and default settings, or as a
 * save that is tried again later.
 */
#include "hosts/shared/host_settings.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include "platform/errors.h"
#include "platform/files/folder.h"
#include "platform/files/posix_folder.h"

namespace tob::hosts {
namespace {

constexpr std::size_t kMaxFileBytes = 4096;  // a settings file is a few lines

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The '\r' goes too, so a file with CRLF line ends parses like one with plain newlines.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool ParseSwitch(std::string_view v, bool& out) {
  if (v == "on") return out = true, true;
  if (v == "off") return out = false, true;
  return false;
}

bool ParseInt(std::string_view v, int low, int high, int& out) {
  // At most five digits keeps n at 99999 or less, so the sum below cannot overflow. Signs and
  // inner spaces are refused, and so is "000100", for its length.
  if (v.empty() || v.size() > 5) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return false;
  out = n;
  return true;
}

bool ParseSize(std::string_view v, int& w, int& h) {
  // Splits at the first 'x': "800x600" gives 800 and 600, while "800x" fails on its empty height
  // and "800x600x2" on the second 'x'. The width may already be stored when the height fails,
  // which is harmless because ParseSettings works on a copy.
  const std::size_t x = v.find('x');
  if (x == std::string_view::npos) return false;
  // Up to an 8K screen: a larger window is no window a display can show.
  return ParseInt(v.substr(0, x), 320, 7680, w) && ParseInt(v.substr(x + 1), 240, 4320, h);
}

// "off", "2" or "4": how many times faster the computer player goes.
bool ParsePace(std::string_view v, int& out) {
  // "off" is stored as pace 1, the value FormatSettings turns back into "off"; a written "1" is
  // refused.
  if (v == "off") return out = 1, true;
  if (v == "2") return out = 2, true;
  if (v == "4") return out = 4, true;
  return false;
}

const char* OnOff(bool b) { return b ? "on" : "off"; }

// What any version names a setting with: small letters, digits and hyphens.
bool IsSettingName(std::string_view name) {
  // This decides between an unknown setting and a damaged file: "volum = 50" is kept as unknown,
  // but "Volume = 50" or an empty name makes ParseSettings refuse the whole file.
  return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// A reason for the terminal: what came from the file shown printable and short, so a binary
// file's bytes never reach the terminal as control characters.
std::string Printable(std::string_view text) {
  constexpr std::size_t kMost = 60;
  std::string out;
  for (const char c : text) {
    // Tested before each character, so an escape added at 59 can bring the text to 63 before the
    // dots follow.
    if (out.size() >= kMost) return out + "...";
    // Where char is signed, bytes from 0x80 up would be negative and print as more than two hex
    // digits; the cast keeps each escape at four characters, such as \x1B.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out;
}

}  // namespace

// Each name here needs its branch in ParseSettings. A name written but not parsed would come back
// as an unknown line, and Save would then write it twice.
std::string FormatSettings(const HostSettings& s) {
  std::ostringstream out;
  out << "# TOBERICK: how the game is shown and heard (the game's rules have no settings)\n"
      << "symbols = " << OnOff(s.symbols) << "\n"
      << "hint = " << OnOff(s.hint) << "\n"
      << "palette = " << OnOff(s.palette) << "\n"
      << "volume = " << s.volume << "\n"
      << "mute = " << OnOff(s.muted) << "\n"
      << "fullscreen = " << OnOff(s.fullscreen) << "\n";
  // An unset size is left out, since ParseSize refuses 0 and a line "0x0" would make the whole
  // file count as damaged.
  if (s.window_w > 0 && s.window_h > 0)
    out << "window = " << s.window_w << "x" << s.window_h << "\n";
  out << "pause-on-focus-loss = " << OnOff(s.pause_on_focus_loss) << "\n";
  out << "read-aloud = " << OnOff(s.read_aloud) << "\n";
  out << "choices = " << OnOff(s.choices) << "\n";
  out << "scoreboard = " << OnOff(s.scoreboard) << "\n";
  out << "prince-plays-faster = " << (s.prince_pace == 1 ? "off" : std::to_string(s.prince_pace))
      << "\n";
  out << "ask-before-esc = " << OnOff(s.ask_before_esc) << "\n";
  return out.str();
}

bool ParseSettings(std::string_view text, HostSettings& out, std::string& reason,
                   std::vector<std::string>* unknown) {
  std::vector<std::string> unknown_here;
  // Values gather in this copy, starting from the defaults: a setting the file leaves out has its
  // default, and of two lines with the same known name the later one wins.
  HostSettings s;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // Without a final newline the rest of the text is the last line, and emptying text ends the
    // loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (eq == std::string_view::npos) {
      reason = where + "expected NAME = VALUE";
      return false;
    }
    const std::string_view name = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    bool ok = false;
    if (name == "symbols") {
      ok = ParseSwitch(value, s.symbols);
    } else if (name == "hint") {
      ok = ParseSwitch(value, s.hint);
    } else if (name == "palette") {
      ok = ParseSwitch(value, s.palette);
    } else if (name == "volume") {
      ok = ParseInt(value, 0, 100, s.volume);
    } else if (name == "mute") {
      ok = ParseSwitch(value, s.muted);
    } else if (name == "fullscreen") {
      ok = ParseSwitch(value, s.fullscreen);
    } else if (name == "window") {
      ok = ParseSize(value, s.window_w, s.window_h);
    } else if (name == "pause-on-focus-loss") {
      ok = ParseSwitch(value, s.pause_on_focus_loss);
    } else if (name == "read-aloud") {
      ok = ParseSwitch(value, s.read_aloud);
    } else if (name == "choices") {
      ok = ParseSwitch(value, s.choices);
    } else if (name == "scoreboard") {
      ok = ParseSwitch(value, s.scoreboard);
    } else if (name == "prince-plays-faster") {
      ok = ParsePace(value, s.prince_pace);
    } else if (name == "ask-before-esc") {
      ok = ParseSwitch(value, s.ask_before_esc);
    } else if (IsSettingName(name)) {
      unknown_here.emplace_back(line);
      continue;
    } else {
      reason = where + "expected NAME = VALUE";
      return false;
    }
    if (!ok) {
      reason = where + "bad value '" + std::string(value) + "' for " + std::string(name);
      return false;
    }
  }
  // Reached only when every line passed, so a failure leaves both out and unknown as the caller
  // had them.
  out = s;
  if (unknown != nullptr) *unknown = std::move(unknown_here);
  return true;
}

std::filesystem::path DefaultSettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "toberick" / "settings";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::filesystem::path(home) / ".config/toberick/settings";
  // With an empty path Load gives the defaults without a warning and Save does nothing, even when
  // told to write always.
  return {};
}

void SettingsFile::Warn(const std::string& line) {
  if (warnings_) std::fprintf(warnings_, "toberick: %s\n", line.c_str());
}

HostSettings SettingsFile::Load() {
  stored_ = HostSettings{};
  stored_valid_ = false;
  existed_ = false;
  if (path_.empty()) return stored_;
  std::error_code ec;
  // exists() follows links and is false for one whose target is gone; the second test makes such a
  // link count as a file, so it is not taken for a first start.
  existed_ = std::filesystem::exists(path_, ec) || std::filesystem::is_symlink(path_, ec);
  if (!existed_) {
    stored_valid_ = true;  // nothing to rewrite until something changes
    return stored_;
  }
  std::string reason;
  std::string text;
  try {
    text = ReadRegularFile(path_, kMaxFileBytes);
  } catch (const MachineError& e) {
    reason = e.code() == kBadFileMode ? "is not a regular file" : "cannot be read";
  }
  if (reason.empty() && text.size() > kMaxFileBytes) reason = "is too long";
  if (HostSettings s; reason.empty() && ParseSettings(text, s, reason, &unknown_lines_)) {
    stored_ = s;
    stored_valid_ = true;
    return stored_;
  }
  // Here stored_valid_ is still false, so the next Save writes even if the settings equal the
  // defaults.
  Warn("ignoring the damaged settings file " + path_.string() + " (" + Printable(reason) +
       "); it is rewritten at the next change");
  return stored_;
}

void SettingsFile::Save(const HostSettings& settings, bool always) {
  if (path_.empty() || (!always && stored_valid_ && settings == stored_)) return;
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  // A settings file the player linked elsewhere (a folder of dotfiles) is written where the
  // link points, and the link stays.
  std::filesystem::path target = path_;
  bool ok = true;
  if (std::error_code link; std::filesystem::is_symlink(path_, link)) {
    target = std::filesystem::weakly_canonical(path_, link);
    ok = !link;
  }
  std::string text = FormatSettings(settings);
  // Unknown lines go after the known ones; comments and blank lines of the old file are not
  // carried over.
  for (const std::string& line : unknown_lines_) text += line + "\n";
  try {
    if (ok) ReplaceFile(target.parent_path(), target.filename().string(), text);
  } catch (const MachineError&) {
    ok = false;
  }
  if (!ok) {
    if (!save_failure_said_) Warn("cannot save the settings in " + path_.string());
    save_failure_said_ = true;
    // Leaving stored_ alone makes a later Save with the same changed settings try again, though
    // without a second warning.
    return;
  }
  stored_ = settings;
  stored_valid_ = true;
}

}  // namespace tob::hosts
