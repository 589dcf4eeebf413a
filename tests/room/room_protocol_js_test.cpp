// The page's room_protocol.js, generated from the same description, against this program: the
// same bytes for every kind of frame both ways, the same refusals in the same words, seals that
// each side opens of the other (WebCrypto's AES-GCM in Node.js standing for the browser's), and
// the same invitation links. Skipped where Node.js is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "room/room_crypto.h"
#include "room/room_frames.h"
#include "room/room_link.h"
#include "sample_frames.h"
#include "temp_folder.h"

namespace tob::room {
namespace {

// Compares two implementations of one protocol by handing test vectors from this program to a
// Node.js script. Vectors builds a JSON text by hand: it encodes sample frames, decodes bad input
// for its messages, seals with fixed values and makes one link. The Json overloads for plain
// values come first, because the ones generated from the description call them field by field. The
// test writes the text to a temporary folder, runs the script on it and judges by exit status and
// output.
std::string Hex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// to_string promotes the byte to int, so 65 is written as 65 and not as the letter A.
void Json(std::string& out, uint8_t v) { out += std::to_string(v); }
void Json(std::string& out, uint16_t v) { out += std::to_string(v); }
void Json(std::string& out, uint32_t v) { out += std::to_string(v); }
void Json(std::string& out, int16_t v) { out += std::to_string(v); }
// Bytes become an array of numbers: {1, 255} gives [1,255], and an empty vector gives [].
void Json(std::string& out, const std::vector<uint8_t>& v) {
  out += "[";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
  out += "]";
}
void Json(std::string& out, const std::string& v) {
  out += '"';
  // Bytes from 0x80 up pass through unchanged, so UTF-8 text stays UTF-8. The cast to unsigned
  // char below matters where char is signed: 0xC3 would be negative there and be taken for a
  // control character.
  for (const char c : v) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// Every record and frame as a JSON object of its fields, by the description.
#define ROOM_RECORD(Name)                                       \
  [[maybe_unused]] void Json(std::string& out, const Name& v) { \
    out += "{";                                                 \
    const char* sep = "";
// A frame's code and direction are dropped here; only its fields go into the object.
#define ROOM_FRAME(Name, code, dir) ROOM_RECORD(Name)
// The JSON key is the member's own name, so renaming a field in the description renames it in the
// vectors too.
#define ROOM_FIELD(type, name) \
  out += sep;                  \
  out += "\"" #name "\":";     \
  Json(out, v.name);           \
  sep = ",";
// These are plain functions, so the Json of the listed record must be declared by now: a record
// has to stand in the description before whatever lists it.
#define ROOM_LIST(Record, name)                     \
  out += sep;                                       \
  out += "\"" #name "\":[";                         \
  for (std::size_t i = 0; i < v.name.size(); ++i) { \
    if (i) out += ",";                              \
    Json(out, v.name[i]);                           \
  }                                                 \
  out += "]";                                       \
  sep = ",";
// Closes both the object and the function body that ROOM_RECORD opened.
#define ROOM_END(Name) \
  out += "}";          \
  }
#include "room/room_protocol.def"

std::string Vectors() {
  std::string out = "{\"version\":" + std::to_string(kProtocolVersion) + ",\"frames\":[";
  const char* sep = "";
  for (const Frame& frame : OneOfEach()) {
    out += sep;
    out += "{\"kind\":\"" + std::string(FrameKindName(static_cast<uint8_t>(KindOf(frame)))) +
           "\",\"hex\":\"" + Hex(EncodeFrame(frame)) + "\",\"value\":";
    std::visit(
        [&](const auto& f) {
          // visit instantiates this for monostate as well, which has no Json overload; if
          // constexpr drops the call so that it compiles.
          if constexpr (!std::is_same_v<std::decay_t<decltype(f)>, std::monostate>) Json(out, f);
        },
        frame);
    out += "}";
    sep = ",";
  }
  out += "],\"refused\":[";
  const std::vector<std::vector<uint8_t>> bad = {{},
                                                 {0x7E},
                                                 {0x20, 0x1C},
                                                 {0x20, 0x1C, 0x0D, 0x00},
                                                 {0x10, 1, 0, 2, 0xC3, 0x28},
                                                 {0x18, 0, 2, 1, 2, 0, 1, 'C'}};
  sep = "";
  for (const auto& bytes : bad) {
    out += sep;
    out += "{\"hex\":\"" + Hex(bytes) + "\",\"message\":";
    // The expected words are taken from DecodeFrame itself, so a reworded message reaches the
    // vectors without an edit here.
    Json(out, DecodeFrame(bytes.data(), bytes.size()).message);
    out += "}";
    sep = ",";
  }
  // A room's seal, with a known key, room and sender.
  RoomKey key;
  RoomId room;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
  for (std::size_t i = 0; i < room.size(); ++i) room[i] = static_cast<uint8_t>(0xF0 - i);
  // One sealer seals all the frames, so their order in the array is the order of sealing.
  FrameSealer sealer(key, room, 0xCAFE0001);
  out += "],\"seal\":{\"key\":\"" + Hex(key) + "\",\"room\":\"" + Hex(room) +
         "\",\"sender\":" + std::to_string(sealer.sender_id()) + ",\"sealed\":[";
  sep = "";
  for (const Frame& frame : OneOfEach()) {
    out += sep;
    out += "{\"frame\":\"" + Hex(EncodeFrame(frame)) + "\",\"sealed\":\"" +
           Hex(sealer.Seal(EncodeFrame(frame))) + "\"}";
    sep = ",";
  }
  // The base already ends in a fragment, so the vector covers that case too.
  const std::string link = InvitationLink("https://relay.example/#x", {room, key});
  out += "]},\"link\":\"" + link + "\"}";
  return out;
}

TEST(RoomProtocolJs, ThePagesModuleSpeaksAsTheProgramDoes) {
  if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no Node.js";
  test::TempFolder folder("toberick-room-js");
  const std::filesystem::path vectors = folder.path() / "vectors.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before node opens it.
  std::ofstream(vectors) << Vectors();
  const std::string command = std::string("node ") + TOBERICK_SOURCE_DIR +
                              "/tests/room/room_protocol_check.js " + TOBERICK_BINARY_DIR +
                              "/room/room_protocol.js " + vectors.string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  // The output is read to its end before pclose, so the script is not cut off while writing and
  // its complaints can be shown on failure.
  std::string said;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) said += buffer;
  EXPECT_EQ(pclose(pipe), 0) << said;
  // A zero status is not enough: a script that ended early without complaint would give that too.
  EXPECT_NE(said.find("room_protocol.js agrees"), std::string::npos) << said;
}

}  // namespace
}  // namespace tob::room
