#include "game/kept_game.h"

#include <memory>

#include "game/game.h"
#include "game/kept_game_fields.h"
#include "game/music.h"
#include "game/score_file.h"
#include "platform/errors.h"
#include "platform/files/bounded_read.h"
#include "platform/record/byte_record.h"
#include "platform/screen/ega.h"
#include "platform/trace/trace.h"

namespace tob::game {
namespace {

// The file starts with words a person can read, so that one who opens it knows what it is.
constexpr std::string_view kMagic = "TOBERICK kept game\r\n\x1a";
// Magic, version, data checksum, payload length; the checksum of all before it ends the file.
constexpr std::size_t kHeaderSize = kMagic.size() + 2 + 8 + 4;
constexpr std::size_t kLargestPayload = std::size_t{8} << 20;

// The order counts: one running hash goes through all three, so another order would turn down
// games already kept.
constexpr std::array<const char*, 3> kDataFiles = {"TOBERICK.DWG", "TOBERICK.FON", "TOBERICK.MSC"};

// A machine of its own for checking a kept game before anything of the real one is touched.
class StillHost final : public Host {
 public:
  double Now() override { return 0; }
  void Idle(Machine&) override {}
};

// Larger than any data file the game reads (the drawings' 2 MiB, the font's 1 MiB): one beyond
// this is refused before a byte of it is read, as the game's readers refuse it.
constexpr std::size_t kLargestDataFile = std::size_t{16} << 20;

// The file's length and bytes into hash, a chunk at a time; a missing file counts as empty.
// Throws KeptGameError for one that is there but cannot be read (a FIFO, a device, a folder, one
// far too long), never waiting for it and never holding more than a chunk.
uint64_t HashDataFile(const Files& files, std::string_view name, uint64_t hash) {
  RecordWriter size;
  if (auto memory = files.MemoryFile(name)) {
    size.U64(memory->size());
    return Fnv1a(*memory, Fnv1a(size.bytes(), hash));
  }
  try {
    const BoundedFile file(files.Resolve(name), kLargestDataFile);
    size.U64(file.size());
    hash = Fnv1a(size.bytes(), hash);
    char chunk[1 << 16];
    for (uint64_t pos = 0; pos < file.size();) {
      const std::size_t got = file.ReadAt(pos, chunk, sizeof chunk);
      if (got == 0) break;
      hash = Fnv1a(std::string_view(chunk, got), hash);
      pos += got;
    }
    return hash;
  } catch (const MachineError& error) {
    if (error.code() != kFileNotFound) throw KeptGameError(error.what());
    size.U64(0);
    return Fnv1a(size.bytes(), hash);
  }
}

// The payload: the turn, the machine, the game.
void RestorePayload(Game& game, std::string_view payload, uint32_t& turn) {
  RecordReader in(payload);
  turn = in.U32();
  game.machine.RestoreState(in);
  kept::FieldReader fields(in);
  kept::GameFields(fields, game);
  in.ExpectEnd();
  // The score table is written where this run keeps it, under its one name.
  const std::string& top = game.top_ten.TopFile;
  if (!top.empty() && top != kScoreFile) throw RecordError("the score table has another name");
}

// Returns a view into bytes, which must outlive it. The magic is 21 characters, so the header is
// 35 bytes and anything under 43 is refused before a field is read.
std::string_view Payload(std::string_view bytes, uint64_t data_checksum) {
  if (bytes.size() < kHeaderSize + 8 || bytes.substr(0, kMagic.size()) != kMagic)
    throw KeptGameError("it is not a kept game");
  RecordReader header(bytes.substr(kMagic.size(), kHeaderSize - kMagic.size()));
  const uint16_t version = header.U16();
  const uint64_t data = header.U64();
  const uint32_t length = header.U32();
  // Tested before length and checksum, so that a game of another format is reported as that and
  // not as damaged.
  if (version != kKeptGameVersion) {
    throw KeptGameError("it was kept by another version of the game (format " +
                        std::to_string(version) + ", this one reads " +
                        std::to_string(kKeptGameVersion) + ")");
  }
  if (length > kLargestPayload || bytes.size() != kHeaderSize + length + 8)
    throw KeptGameError("it is damaged (its length is wrong)");
  const std::string_view body = bytes.substr(0, kHeaderSize + length);
  if (RecordReader(bytes.substr(body.size())).U64() != Fnv1a(body))
    throw KeptGameError("it is damaged (its checksum is wrong)");
  // Tested after the checksum, so a damaged header is not mistaken for other data files.
  if (data != data_checksum) throw KeptGameError("it was played with other data files");
  return bytes.substr(kHeaderSize, length);
}

}  // namespace

uint64_t DataFilesChecksum(const Files& files) {
  uint64_t hash = kFnvStart;
  for (const char* name : kDataFiles) {
    hash = HashDataFile(files, name, Fnv1a(name, hash));
  }
  return hash;
}

std::string EncodeKeptGame(const Game& game, uint32_t turn, uint64_t data_checksum) {
  RecordWriter payload;
  payload.U32(turn);
  game.machine.SaveState(payload);
  kept::FieldWriter fields(payload);
  kept::GameFields(fields, game);

  RecordWriter out;
  out.Bytes(reinterpret_cast<const uint8_t*>(kMagic.data()), kMagic.size());
  out.U16(kKeptGameVersion);
  out.U64(data_checksum);
  out.U32(static_cast<uint32_t>(payload.bytes().size()));
  out.Bytes(reinterpret_cast<const uint8_t*>(payload.bytes().data()), payload.bytes().size());
  // The hash is taken before its own eight bytes are appended, so it covers magic, header and
  // payload.
  out.U64(Fnv1a(out.bytes()));
  return out.Take();
}

KeptGame ReadKeptGame(std::string_view bytes, uint64_t data_checksum) {
  const std::string_view payload = Payload(bytes, data_checksum);
  KeptGame kept;
  StillHost host;
  MachineOptions options;
  options.start_time_of_day = 0;
  // Locals are destroyed in reverse order, so the game goes before the machine it refers to, and
  // the machine before its host.
  auto machine = std::make_unique<Machine>(host, options);
  auto game = std::make_unique<Game>(*machine);
  try {
    RestorePayload(*game, payload, kept.turn);
  } catch (const RecordError& error) {
    throw KeptGameError(std::string("it is damaged (") + error.what() + ")");
  }
  // A copy, because the caller's bytes may be gone by the time RestoreKeptGame needs them.
  kept.bytes = std::string(bytes);
  kept.data_checksum = data_checksum;

  const Screen& screen = machine->screen();
  auto rgb = [&screen](int attribute) {
    return EgaColourToRgb(screen.palette()[static_cast<std::size_t>(attribute & 15)]);
  };
  const GameState& s = game->state;
  // Players count from 1; the reader has already held PlayerCount to 1 to 4.
  for (int p = 1; p <= s.PlayerCount; ++p)
    kept.players.push_back({s.players[p].PlayerName, rgb(s.players[p].MarkerColour)});
  const int page = screen.shown_page();
  for (int j = 0; j < kBoardRows; ++j) {
    for (int i = 0; i < kBoardColumns; ++i) {
      const int x = CellCentreX(i), y = CellCentreY(j);
      const std::size_t cell = static_cast<std::size_t>(j) * kBoardColumns + i;
      // Beside the centre, where a marker leaves the square's own colour showing.
      kept.cells[cell] = rgb(screen.GetPixelOnPage(page, x - 15, y));
      const int centre = screen.GetPixelOnPage(page, x, y);
      for (int p = 1; p <= s.PlayerCount; ++p) {
        // Position alone is not enough: the pixel must show that player's colour, so of two
        // players on one square the visible marker is recorded.
        if (s.players[p].X == x && s.players[p].Y == y && centre == s.players[p].MarkerColour)
          kept.markers[cell] = rgb(centre);
      }
    }
  }
  return kept;
}

void RestoreKeptGame(Game& game, const KeptGame& kept) {
  // The periodic music as start-up sets it up; the record says whether it is on and when due.
  game.machine.SetPeriodicHandler(5, [&game] { MusicTick(game); });
  uint32_t turn = 0;
  try {
    // Compares the kept checksum with itself, as ReadKeptGame has already matched it to the data
    // files.
    RestorePayload(game, Payload(kept.bytes, kept.data_checksum), turn);
  } catch (const RecordError& error) {
    throw KeptGameError(std::string("it is damaged (") + error.what() + ")");
  }
  game.keeping.turn = turn;
  game.keeping.data_checksum = kept.data_checksum;
  game.keeping.checksum_known = true;
  game.machine.trace().Line("kept game resumed turn " + std::to_string(kept.turn));
}

void KeepGameAtTurnStart(Game& game) {
  Keeping& keeping = game.keeping;
  ++keeping.turn;
  if (keeping.keeper == nullptr) return;
  const std::string turn = "kept game turn " + std::to_string(keeping.turn);
  if (!keeping.checksum_known) {
    try {
      keeping.data_checksum = DataFilesChecksum(game.machine.files());
      keeping.checksum_known = true;
    } catch (const KeptGameError& error) {
      game.machine.trace().Line(turn + " not kept (" + error.what() + ")");
      return;
    }
  }
  const std::string failure =
      keeping.keeper->Keep(EncodeKeptGame(game, keeping.turn, keeping.data_checksum));
  game.machine.trace().Line(failure.empty() ? turn : turn + " not kept (" + failure + ")");
}

void ForgetKeptGame(Game& game) {
  if (game.keeping.keeper == nullptr) return;
  game.keeping.keeper->Forget();
  game.machine.trace().Line("kept game removed");
}

}  // namespace tob::game
