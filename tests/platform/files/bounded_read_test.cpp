// The one open for reading: anything but a regular file is refused at once, without waiting for
// a writer and without reading a byte, and a file longer than allowed is refused by its size.
#include "platform/files/bounded_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/errors.h"
#include "temp_folder.h"

namespace tob {
namespace {

namespace fs = std::filesystem;

TEST(BoundedFile, AnythingButARegularFileIsRefusedAtOnce) {
  const test::TempFolder temp("toberick-bounded");
  const fs::path& dir = temp.path();
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink("/dev/zero", dir / "zero");
  fs::create_symlink(dir / "fifo", dir / "to-fifo");
  {
    std::ofstream(dir / "sparse") << "x";
    fs::resize_file(dir / "sparse", std::uintmax_t{1} << 30);  // a gigabyte of nothing on disk
  }
  struct Case {
    const char* name;
    std::size_t limit;
    int code;
    const char* said;
  };
  const Case cases[] = {
      {"fifo", BoundedFile::kNoLimit, kBadFileMode, "a FIFO"},
      {"to-fifo", BoundedFile::kNoLimit, kBadFileMode, "a FIFO"},
      {"zero", BoundedFile::kNoLimit, kBadFileMode, "a device"},
      {"folder", BoundedFile::kNoLimit, kBadFileMode, "a folder"},
      {"sparse", 1 << 20, kBadFileMode, "larger than 1048576 bytes"},
      {"missing", BoundedFile::kNoLimit, kFileNotFound, "not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    try {
      BoundedFile file(dir / c.name, c.limit);
      ADD_FAILURE() << "opened";
    } catch (const MachineError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
  // Through a folder's descriptor without following links, the link itself is refused.
  const int at = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(at, 0);
  try {
    BoundedFile file("zero", BoundedFile::kNoLimit, at, /*follow_links=*/false);
    ADD_FAILURE() << "opened";
  } catch (const MachineError& e) {
    EXPECT_EQ(e.code(), kBadFileMode);
    EXPECT_NE(std::string(e.what()).find("link"), std::string::npos) << e.what();
  }
  ::close(at);
}

TEST(BoundedFile, ReadsNoMoreThanAskedWhereverItStarts) {
  const test::TempFolder temp("toberick-bounded");
  const fs::path path = temp.path() / "file";
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  std::ofstream(path, std::ios::binary) << bytes;
  const BoundedFile file(path, bytes.size());
  EXPECT_EQ(file.size(), bytes.size());
  EXPECT_EQ(file.ReadUpTo(100000), bytes.substr(0, 100000));
  EXPECT_EQ(file.ReadUpTo(BoundedFile::kNoLimit), bytes);
  char tail[10] = {};
  EXPECT_EQ(file.ReadAt(bytes.size() - 4, tail, sizeof tail), 4u);
  EXPECT_EQ(std::string(tail, 4), bytes.substr(bytes.size() - 4));
  EXPECT_EQ(file.ReadAt(bytes.size() + 5, tail, sizeof tail), 0u);
  // One byte past the limit shows the caller that the file is longer.
  EXPECT_EQ(ReadRegularFile(path, 10), bytes.substr(0, 11));
}

}  // namespace
}  // namespace tob
