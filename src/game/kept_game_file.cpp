#include "game/kept_game_file.h"

#include <system_error>

#include "platform/errors.h"
#include "platform/files/folder.h"
#include "platform/files/posix_folder.h"

namespace tob::game {
namespace {

constexpr std::size_t kLargestFile = std::size_t{16} << 20;

// The kept game's bytes; nothing when there is none. A link or anything but a plain file is
// never opened (a FIFO would hang the reader), and no more than kLargestFile is read.
std::optional<std::string> ReadKept(const Folder& folder) {
  switch (folder.KindOf(KeptGameFile::kFileName)) {
    case Folder::Kind::kMissing:
      return std::nullopt;
    case Folder::Kind::kLink:
      throw KeptGameError("it is a link, not a file");
    case Folder::Kind::kOther:
      throw KeptGameError("it is not a plain file");
    case Folder::Kind::kFile:
      break;
  }
  try {
    std::string bytes = folder.Read(KeptGameFile::kFileName, kLargestFile);
    if (bytes.size() > kLargestFile) throw KeptGameError("it is far too long");
    return bytes;
  } catch (const MachineError& error) {
    throw KeptGameError(std::string("it cannot be read (") + error.what() + ")");
  }
}

}  // namespace

KeptGameFile::KeptGameFile(std::filesystem::path folder, std::FILE* err)
    : folder_(std::move(folder)), err_(err) {}

bool KeptGameFile::Held() {
  if (!hold_) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // A folder where no lock can be made (read-only, say) is no reason not to try: keeping
    // there says what fails.
    hold_ = NameLock::Take(folder_, kLockName, lock_);
    if (*hold_ == NameLock::Result::kBusy && err_ != nullptr) {
      std::fprintf(err_,
                   "toberick: another game is being played and kept in %s: this one is a new "
                   "game, not kept\n",
                   folder_.c_str());
    }
  }
  return *hold_ != NameLock::Result::kBusy;
}

std::string KeptGameFile::Keep(const std::string& bytes) {
  if (!Held()) return "another game is being played and kept there";
  try {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    ReplaceFile(folder_, kFileName, bytes);
    return {};
  } catch (const std::exception& e) {
    if (!failure_told_ && err_ != nullptr) {
      std::fprintf(err_, "toberick: the game cannot be kept in %s: %s\n", folder_.c_str(),
                   e.what());
    }
    failure_told_ = true;
    return e.what();
  }
}

// The name goes (a link there as the link, never what it points at).
void KeptGameFile::Forget() {
  if (!Held()) return;
  std::error_code ec;
  std::filesystem::remove(path(), ec);
  if (ec && err_ != nullptr)
    std::fprintf(err_, "toberick: %s cannot be removed: %s\n", path().c_str(),
                 ec.message().c_str());
}

void KeptGameFile::Tell(const std::string& line) const {
  std::error_code ec;
  if (err_ == nullptr || !std::filesystem::exists(std::filesystem::symlink_status(path(), ec)))
    return;
  std::fprintf(err_, "toberick: %s\n", line.c_str());
}

std::optional<KeptGame> KeptGameFile::Load(uint64_t data_checksum, const std::string& stamp) {
  if (!Held()) return std::nullopt;
  std::optional<PosixFolder> folder;
  try {
    folder.emplace(folder_);
  } catch (const MachineError&) {
    return std::nullopt;  // no folder: nothing was ever kept there
  }
  try {
    const std::optional<std::string> bytes = ReadKept(*folder);
    if (!bytes) return std::nullopt;
    return ReadKeptGame(*bytes, data_checksum);
  } catch (const KeptGameError& error) {
    // Set aside as it is (a link as the link), under a name no other file has, said in a line.
    std::string aside;
    std::string failure;
    for (int n = 1; n < 100; ++n) {
      aside = std::string("kept-game-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".bad";
      try {
        folder->RenameNoReplace(kFileName, aside);
        failure.clear();
        break;
      } catch (const MachineError& e) {
        failure = e.what();
        if (e.code() != kFileAlreadyExists) break;
      }
    }
    if (err_ != nullptr) {
      if (!failure.empty()) {
        std::fprintf(err_,
                     "toberick: the kept game %s is not used: %s (and it cannot be set aside: "
                     "%s)\n",
                     path().c_str(), error.what(), failure.c_str());
      } else {
        std::fprintf(err_, "toberick: the kept game %s is not used: %s; it is kept as %s\n",
                     path().c_str(), error.what(), aside.c_str());
      }
    }
    return std::nullopt;
  }
}

}  // namespace tob::game
