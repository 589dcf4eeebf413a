/*
 * Turns a request target into a file under the site root in two stages. The text is checked first:
 * the query is cut off, escapes are decoded and each segment is examined. Then the file system has
 * its say, with links resolved and the result compared with the root, which has to come from
 * SiteRoot for that comparison to hold.
 */
#include "relay/site_files.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tob::relay {
namespace fs = std::filesystem;
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes once: "%252e" becomes "%2e" and stays so.
std::optional<std::string> PercentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    // Both digits must be there: "%4" at the end gives 2 >= 2 and is refused.
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = HexValue(s[i + 1]);
    const int lo = HexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

// Compares whole path components, so /srv/site2 is not inside /srv/site. The root itself does not
// count as inside.
bool Inside(const fs::path& root, const fs::path& path) {
  const auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end() && p != path.end();
}

}  // namespace

fs::path SiteRoot(const fs::path& folder) {
  std::error_code ec;
  fs::path root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(root)) {
    throw std::runtime_error("the site folder " + folder.string() + " is no folder");
  }
  return root;
}

std::string MediaTypeOf(const fs::path& path) {
  std::string ext = path.extension().string();
  // Lower case first, so "A.PNG" finds ".png".
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::pair<const char*, const char*> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".txt", "text/plain; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".wav", "audio/wav"},
  };
  for (const auto& [e, type] : kTypes) {
    if (ext == e) return type;
  }
  return "application/octet-stream";
}

SiteLookup FindSiteFile(const fs::path& root, std::string_view target) {
  SiteLookup out;
  // Stands for the returns that judge the target's form; it changes to kNotFound once the segments
  // have passed.
  out.refusal = SiteRefusal::kBadTarget;
  // Cut before decoding, so an escaped "%3F" stays part of the name.
  target = target.substr(0, target.find_first_of("?#"));
  if (target.empty() || target[0] != '/') return out;
  const std::optional<std::string> decoded = PercentDecoded(target);
  if (!decoded) return out;
  fs::path path = root;
  std::string_view rest = *decoded;
  bool folder = rest.back() == '/';
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty()) continue;
    // Runs on decoded text, so "%2e%2e" is caught as well. The explicit length 2 keeps the NUL in
    // the set, where a plain literal would end at it.
    if (part[0] == '.' || part.find_first_of(std::string_view("\\\0", 2)) != part.npos) {
      return out;
    }
    path /= std::string(part);
  }
  out.refusal = SiteRefusal::kNotFound;
  std::error_code ec;
  if (folder || fs::is_directory(path, ec)) path /= "index.html";
  // Fails when nothing is there, so ec covers a missing file; a link out of the folder resolves
  // and then fails Inside.
  const fs::path real = fs::canonical(path, ec);
  if (ec || !Inside(root, real) || !fs::is_regular_file(real, ec)) return out;
  out.file = SiteFile{real, MediaTypeOf(real)};
  return out;
}

}  // namespace tob::relay
