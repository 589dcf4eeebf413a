#pragma once
// The drawing sources of art/: one entry per .art file, listed in order by art/order.txt.
// The statements are described in docs/drawing-source.md.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "artplot/drawing_file.h"
#include "artplot/record.h"

namespace tob::dwgc {

// A bad source: the message starts with "file:line: ".
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SourceEntry {
  artplot::EntryHeader header;  // header.count is records.size()
  std::vector<artplot::Record> records;
  std::string origin;  // the file it came from, for messages
};

// Compiles one source text. where names it in messages (a file name). fallback_title is used
// when the source has no title statement.
SourceEntry CompileSource(std::string_view text, const std::string& where,
                          const std::string& fallback_title);

// Reads order.txt of the folder and compiles every listed source, checking each entry against
// the capacity of its place in the file. Throws SourceError.
std::vector<SourceEntry> CompileArtFolder(const std::filesystem::path& folder);

}  // namespace tob::dwgc
