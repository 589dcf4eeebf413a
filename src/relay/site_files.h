#pragma once
// Which file of the site folder a request's target names, and its media type. The target is
// refused, not mended, when it could reach outside the folder: ".." or "." segments, a
// backslash, a NUL or a bad percent escape, a hidden name (".git"), or a path that, with its
// links followed, ends outside the folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tob::relay {

struct SiteFile {
  std::filesystem::path path;  // canonical, inside the site folder
  std::string media_type;
};

enum class SiteRefusal {
  kBadTarget,  // 400: a target no file of the site has, by its form
  kNotFound,   // 404: no such file inside the folder (or one that leads outside it)
};

struct SiteLookup {
  std::optional<SiteFile> file;
  SiteRefusal refusal = SiteRefusal::kNotFound;
};

// `root` must be canonical (SiteRoot). A target naming a folder gives its index.html.
SiteLookup FindSiteFile(const std::filesystem::path& root, std::string_view target);
// The folder, canonical; throws std::runtime_error when it is no folder.
std::filesystem::path SiteRoot(const std::filesystem::path& folder);
// By the name's extension; application/octet-stream for any other.
std::string MediaTypeOf(const std::filesystem::path& path);

}  // namespace tob::relay
