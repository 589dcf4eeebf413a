#include "hosts/sdl/start_up_environment.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tob::sdl {
namespace {

// Each accent: its dead key, the character that follows the compose key for it, the accent
// alone (a dead key then the space bar), and its letters with what they become.
struct Accent {
  const char* dead_key;
  const char* compose_key;
  const char* alone;
  const char* letters[10][2];
};

constexpr Accent kAccents[] = {
    {"dead_acute",
     "apostrophe",
     "'",
     {{"a", "á"}, {"e", "é"}, {"i", "í"}, {"o", "ó"}, {"u", "ú"}, {"E", "É"}}},
    {"dead_grave", "grave", "`", {{"a", "à"}, {"e", "è"}, {"i", "ì"}, {"o", "ò"}, {"u", "ù"}}},
    {"dead_circumflex",
     "asciicircum",
     "^",
     {{"a", "â"}, {"e", "ê"}, {"i", "î"}, {"o", "ô"}, {"u", "û"}}},
    {"dead_diaeresis",
     "quotedbl",
     "\\\"",
     {{"a", "ä"},
      {"e", "ë"},
      {"i", "ï"},
      {"o", "ö"},
      {"u", "ü"},
      {"y", "ÿ"},
      {"A", "Ä"},
      {"O", "Ö"},
      {"U", "Ü"}}},
    {"dead_tilde", "asciitilde", "~", {{"n", "ñ"}, {"N", "Ñ"}}},
    {"dead_abovering", "o", nullptr, {{"a", "å"}, {"A", "Å"}}},
    {"dead_cedilla", "comma", nullptr, {{"c", "ç"}, {"C", "Ç"}}},
};

}  // namespace

std::string SmallComposeTable() {
  std::string table;
  auto line = [&](std::string_view keys, std::string_view result) {
    table.append(keys).append(" : \"").append(result).append("\"\n");
  };
  for (const Accent& a : kAccents) {
    if (a.alone) line(std::string("<") + a.dead_key + "> <space>", a.alone);
    for (const auto& letter : a.letters) {
      if (!letter[0]) break;
      const std::string base = std::string(" <") + letter[0] + ">";
      line(std::string("<") + a.dead_key + ">" + base, letter[1]);
      line(std::string("<Multi_key> <") + a.compose_key + ">" + base, letter[1]);
    }
  }
  line("<Multi_key> <a> <e>", "æ");
  line("<Multi_key> <A> <E>", "Æ");
  return table;
}

StartUpEnvironment::StartUpEnvironment() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    // A desktop's bus is in the runtime folder, where the bus library looks by itself.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string bus = std::string(runtime && *runtime ? runtime : "/nonexistent") + "/bus";
    if (!fs::exists(bus, ec)) setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 0);
  }
  const char* home = std::getenv("HOME");
  const bool own_table =
      std::getenv("XCOMPOSEFILE") || (home && fs::exists(fs::path(home) / ".XCompose", ec));
  if (own_table) return;
  // In memory, read through its name in /proc: no file to make, find or leave behind.
  compose_fd_ = memfd_create("toberick-compose", MFD_CLOEXEC);
  if (compose_fd_ < 0) return;
  const std::string table = SmallComposeTable();
  if (write(compose_fd_, table.data(), table.size()) != static_cast<ssize_t>(table.size())) {
    close(compose_fd_);
    compose_fd_ = -1;
    return;
  }
  setenv("XCOMPOSEFILE", ("/proc/self/fd/" + std::to_string(compose_fd_)).c_str(), 1);
}

StartUpEnvironment::~StartUpEnvironment() {
  if (compose_fd_ < 0) return;
  unsetenv("XCOMPOSEFILE");
  close(compose_fd_);
}

}  // namespace tob::sdl
