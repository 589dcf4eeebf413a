// toberick-dwgc: compiles the drawing sources of a folder (its order.txt and .art files) into
// the game's drawing file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "artplot/drawing_file.h"
#include "drawing_source.h"
#include "drawing_writer.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: toberick-dwgc ART_FOLDER OUT.DWG\n");
  return 2;
}

// Writes beside the target and renames, so a failed run never leaves half a file.
bool WriteWhole(const std::filesystem::path& target, const std::string& text) {
  std::filesystem::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  try {
    auto entries = tob::dwgc::CompileArtFolder(argv[1]);
    for (std::size_t i = 4; i < entries.size(); ++i) {
      if (tob::artplot::PictureSlotForName(entries[i].header.name) == 0) {
        std::fprintf(stderr, "toberick-dwgc: warning: %s: picture name '%s' matches no surprise\n",
                     entries[i].origin.c_str(), entries[i].header.name.c_str());
      }
    }
    if (!WriteWhole(argv[2], tob::dwgc::FormatDrawingFile(entries))) {
      std::fprintf(stderr, "toberick-dwgc: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const tob::dwgc::SourceError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
