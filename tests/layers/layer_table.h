#pragma once
// The layers of src/: which folders the files of each folder may include from, and which system
// headers (SDL, X11, Emscripten, libpng, OpenSSL, Boost, POSIX) they may use. The include test
// holds every `#include` of src/ against it, the link-graph test every library's links. A new
// folder, a new edge or a new system that the design allows is one row or one entry here.
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace tob::layers {

inline constexpr const char* kTableFile = "tests/layers/layer_table.h";

// The systems beyond the C and C++ libraries that a folder may talk to.
enum class System {
  kPosix,       // unistd.h, fcntl.h, sys/...: files, processes, locks
  kPosixFiles,  // POSIX too, but only in the folder's files named posix_*
  kSdl,
  kX11,
  kEmscripten,
  kPng,
  kEspeak,   // eSpeak NG, the window's voice
  kOpenSsl,  // OpenSSL: the rooms' seal, TLS
  kBoost,    // Boost.Asio and Boost.Beast: the relay and its WebSocket client
};

struct Layer {
  std::set<std::string> uses;  // the folders its files may include from
  std::set<System> systems;    // the system headers they may include
};

// Folder of src/ -> what its files may include. A folder without a row of its own belongs to its
// nearest parent that has one (hosts/web/page is hosts/web, platform/screen is platform).
inline const std::map<std::string, Layer>& AllowedLayers() {
  using enum System;
  static const std::map<std::string, Layer> kAllowed = {
      // The emulated PC (screen, input, sound, clock, files, record, trace, and what it
      // publishes for the hosts: the overlay and the waiting point); the C++ library, and POSIX
      // for what it lacks (links, locks, syncing to disk) in files named for it.
      {"platform", {{}, {kPosixFiles}}},
      // What every host shares: turning a page into a picture and tones into samples, and how a
      // host behaves for its player (keys, settings file, cards, idle timing, what it offers as
      // buttons and what it says aloud).
      {"hosts/shared", {{"platform"}, {}}},
      // PNG pictures of a page.
      {"hosts/screenshot", {{"platform", "hosts/shared"}, {kPng}}},
      // The hosts.
      {"hosts/headless", {{"platform", "hosts/shared", "hosts/screenshot"}, {kPosix}}},
      {"hosts/sdl",
       {{"platform", "hosts/shared", "hosts/screenshot"}, {kSdl, kX11, kEspeak, kPosix}}},
      {"hosts/web", {{"platform", "hosts/shared", "hosts/screenshot"}, {kEmscripten, kPosix}}},
      // The game's libraries, each over the ones before it: no system of their own.
      {"mmouse", {{"platform"}, {}}},
      {"modules", {{"platform", "mmouse"}, {}}},
      {"artplot", {{"platform", "mmouse", "modules"}, {}}},
      {"fontmini", {{"platform", "mmouse", "modules"}, {}}},
      {"game", {{"platform", "mmouse", "modules", "artplot", "fontmini"}, {}}},
      // Rooms: the frames a host and its guests exchange, their end-to-end seal, the invitation
      // link and the relay's envelope; nothing of the game, so that hosts and the relay share it.
      {"room", {{"platform"}, {kOpenSsl}}},
      // A member's WebSocket connection to a relay, for hosts and tests.
      {"room/relay_client", {{"platform", "room"}, {kOpenSsl, kBoost}}},
      // The relay: the site's files and the rooms; it reads only the envelope.
      {"relay", {{"room"}, {kOpenSsl, kBoost}}},
      // The programs: anything.
      {"app",
       {{"platform", "hosts/shared", "hosts/screenshot", "hosts/headless", "hosts/sdl", "hosts/web",
         "mmouse", "modules", "artplot", "fontmini", "game", "app/folders", "room",
         "room/relay_client", "relay"},
        {kPosix}}},
      // Where the running program finds its data folder and keeps its scores and pictures.
      {"app/folders", {{"platform", "game"}, {kPosix}}},
  };
  return kAllowed;
}

inline const char* SystemName(System system) {
  switch (system) {
    case System::kPosix:
      return "POSIX";
    case System::kPosixFiles:
      return "POSIX (in files named posix_*)";
    case System::kSdl:
      return "SDL";
    case System::kX11:
      return "X11";
    case System::kEmscripten:
      return "Emscripten";
    case System::kPng:
      return "libpng";
    case System::kEspeak:
      return "eSpeak NG";
    case System::kOpenSsl:
      return "OpenSSL";
    case System::kBoost:
      return "Boost";
  }
  return "?";
}

// The system a header of <...> belongs to; nullopt for the C and C++ libraries. Throws for a
// header the table does not know, so that a new one is placed on purpose.
inline std::optional<System> SystemOf(const std::string& header) {
  static const std::regex kCxx(
      R"(algorithm|any|array|atomic|barrier|bit|bitset|c[a-z]+|charconv|chrono|compare|complex|)"
      R"(concepts|condition_variable|deque|exception|filesystem|format|forward_list|fstream|)"
      R"(functional|future|initializer_list|iomanip|ios|iosfwd|iostream|istream|iterator|latch|)"
      R"(limits|list|locale|map|memory|mutex|new|numbers|numeric|optional|ostream|queue|random|)"
      R"(ranges|ratio|regex|scoped_allocator|semaphore|set|shared_mutex|source_location|span|)"
      R"(sstream|stack|stdexcept|stop_token|streambuf|string|string_view|system_error|thread|)"
      R"(tuple|type_traits|typeindex|typeinfo|unordered_map|unordered_set|utility|valarray|)"
      R"(variant|vector|version)");
  static const std::regex kC(
      R"((assert|ctype|errno|float|inttypes|limits|locale|math|setjmp|signal|stdarg|stddef|)"
      R"(stdint|stdio|stdlib|string|time|wchar|wctype)\.h)");
  static const std::regex kPosixHeader(
      R"((arpa|net|netinet|sys)/.*|(dirent|dlfcn|fcntl|glob|grp|libgen|poll|pthread|pwd|sched|)"
      R"(spawn|strings|syslog|termios|unistd|utime)\.h)");
  if (std::regex_match(header, kCxx) || std::regex_match(header, kC)) return std::nullopt;
  if (std::regex_match(header, kPosixHeader)) return System::kPosix;
  if (header.rfind("SDL", 0) == 0) return System::kSdl;
  if (header.rfind("X11/", 0) == 0) return System::kX11;
  if (header.rfind("emscripten", 0) == 0) return System::kEmscripten;
  if (header == "png.h" || header == "pngconf.h") return System::kPng;
  if (header.rfind("espeak-ng/", 0) == 0) return System::kEspeak;
  if (header.rfind("openssl/", 0) == 0) return System::kOpenSsl;
  if (header.rfind("boost/", 0) == 0) return System::kBoost;
  throw std::runtime_error("<" + header + "> is in no family of " + kTableFile +
                           ": add it to the one it belongs to (or a new one, with its rows)");
}

// The system a library of CMake's link graph belongs to, as SystemOf() for headers: nullopt for
// what the C++ library itself needs (threads). Throws for a library the table does not know.
inline std::optional<System> LinkedSystemOf(const std::string& library) {
  if (library == "Threads::Threads") return std::nullopt;
  if (library == "dl") return System::kPosix;  // dlopen(), for a library loaded when first used
  if (library.rfind("SDL2::", 0) == 0) return System::kSdl;
  if (library.rfind("X11::", 0) == 0) return System::kX11;
  if (library.rfind("PNG::", 0) == 0) return System::kPng;
  if (library.rfind("OpenSSL::", 0) == 0) return System::kOpenSsl;
  if (library.rfind("Boost::", 0) == 0) return System::kBoost;
  throw std::runtime_error("the library " + library + " is in no family of " + kTableFile +
                           ": add it to the one it belongs to (or a new one, with its rows)");
}

// The row a folder belongs to; "" when neither it nor a parent has one.
inline std::string LayerOf(std::string folder) {
  const auto& allowed = AllowedLayers();
  for (;;) {
    if (allowed.count(folder) != 0) return folder;
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return "";
    folder.erase(slash);
  }
}

// A message of the layer tests, put together from its parts.
template <typename... Parts>
std::string Message(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

}  // namespace tob::layers
