// Which file a request's target names: inside the site folder only, whatever the target tries.
#include <gtest/gtest.h>

#include <fstream>

#include "relay/site_files.h"
#include "temp_folder.h"

namespace tob::relay {
namespace {

namespace fs = std::filesystem;

// Builds a temporary site folder with a second folder beside it, then asks FindSiteFile what
// various targets name there. One test covers targets that are served, with their resolved paths
// and media types; the other covers targets that are refused, and with which refusal. Both tables
// depend on the files and links made in SetUp, so a change there has to be matched in them.
// GoogleTest makes a new fixture object for each test, so neither test sees the other's folders.
class SiteFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path site = top.Folder("site");
    const fs::path outside = top.Folder("outside");
    for (const char* name : {"index.html", "toberick.js", "toberick.wasm", "sub/index.html",
                             "sub/page.css", ".hidden", "data/TOBERICK.DWG", "a b.txt"}) {
      // An ofstream creates no folders, so sub and data must exist before their files are written.
      fs::create_directories((site / name).parent_path());
      std::ofstream(site / name) << name;
    }
    std::ofstream(outside / "secret.txt") << "secret";
    // The first argument is what the link points at, the second the link itself. One link stays
    // inside the site; the next two lead to a file and to a folder outside it.
    fs::create_symlink(site / "toberick.js", site / "inside_link.js");
    fs::create_symlink(outside / "secret.txt", site / "outside_link.txt");
    fs::create_symlink(outside, site / "outside_folder");
    root = SiteRoot(site);
  }

  test::TempFolder top{"toberick-site"};
  fs::path root;
};

TEST_F(SiteFiles, FilesOfTheFolderAreFoundWithTheirMediaTypes) {
  const std::pair<const char*, const char*> kFound[] = {
      {"/", "index.html"},
      {"/index.html?v=2#x", "index.html"},
      {"/toberick.js", "toberick.js"},
      {"/toberick.wasm", "toberick.wasm"},
      {"/sub", "sub/index.html"},
      {"/sub/", "sub/index.html"},
      {"//sub//page.css", "sub/page.css"},
      {"/data/TOBERICK.DWG", "data/TOBERICK.DWG"},
      {"/a%20b.txt", "a b.txt"},
      {"/inside_link.js", "toberick.js"},  // a link that stays inside is followed
  };
  for (const auto& [target, file] : kFound) {
    const SiteLookup found = FindSiteFile(root, target);
    // ASSERT rather than EXPECT, because the next line dereferences file; a failure has to end the
    // test here.
    ASSERT_TRUE(found.file) << target;
    EXPECT_EQ(found.file->path, root / file) << target;
  }
  EXPECT_EQ(FindSiteFile(root, "/").file->media_type, "text/html; charset=utf-8");
  EXPECT_EQ(FindSiteFile(root, "/toberick.wasm").file->media_type, "application/wasm");
  EXPECT_EQ(FindSiteFile(root, "/toberick.js").file->media_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(FindSiteFile(root, "/sub/page.css").file->media_type, "text/css; charset=utf-8");
  EXPECT_EQ(FindSiteFile(root, "/data/TOBERICK.DWG").file->media_type, "application/octet-stream");
  // No such file exists in the fixture: the type comes from the name alone, and an upper-case
  // extension counts like a lower-case one.
  EXPECT_EQ(MediaTypeOf("x.WEBMANIFEST"), "application/manifest+json");
}

TEST_F(SiteFiles, WhatCouldLeaveTheFolderIsRefused) {
  // kBadTarget is for targets refused for how they are written, even when the file exists, as
  // .hidden does. Escapes count as decoded: /sub%2f..%2f..%2foutside reads as /sub/../../outside,
  // one step above the site. kNotFound is for well-formed targets with nothing to serve, and a
  // link leading outside looks the same as a missing file.
  const std::pair<const char*, SiteRefusal> kRefused[] = {
      {"/../outside/secret.txt", SiteRefusal::kBadTarget},
      {"/sub/../../outside/secret.txt", SiteRefusal::kBadTarget},
      {"/%2e%2e/outside/secret.txt", SiteRefusal::kBadTarget},
      {"/sub%2f..%2f..%2foutside/secret.txt", SiteRefusal::kBadTarget},
      {"/./index.html", SiteRefusal::kBadTarget},
      {"/.hidden", SiteRefusal::kBadTarget},
      {"/sub\\..\\..\\outside", SiteRefusal::kBadTarget},
      {"/index.html%00.js", SiteRefusal::kBadTarget},
      {"/%zz", SiteRefusal::kBadTarget},
      {"/%2", SiteRefusal::kBadTarget},
      {"index.html", SiteRefusal::kBadTarget},
      {"", SiteRefusal::kBadTarget},
      {"http://elsewhere/index.html", SiteRefusal::kBadTarget},
      {"/outside_link.txt", SiteRefusal::kNotFound},  // a link out of the folder
      {"/outside_folder/secret.txt", SiteRefusal::kNotFound},
      {"/outside_folder/", SiteRefusal::kNotFound},
      {"/missing.html", SiteRefusal::kNotFound},
      {"/data", SiteRefusal::kNotFound},  // a folder without an index
  };
  for (const auto& [target, refusal] : kRefused) {
    const SiteLookup found = FindSiteFile(root, target);
    // The streamed message is evaluated only when the expectation fails, that is when file is set,
    // so the dereference never meets an empty one.
    EXPECT_FALSE(found.file) << target << " gave " << found.file->path;
    EXPECT_EQ(found.refusal, refusal) << target;
  }
  EXPECT_THROW(SiteRoot(top.path() / "nothing"), std::runtime_error);
  EXPECT_THROW(SiteRoot(root / "index.html"), std::runtime_error);
}

}  // namespace
}  // namespace tob::relay
