// The invitation link: its fragment carries the room and the key, in base64url, and anything
// else is refused so that the page can say the invitation is not valid.
#include <gtest/gtest.h>

#include <string>

#include "room/room_link.h"

namespace tob::room {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(RoomLink, Base64UrlIsRfc4648WithoutPadding) {
  // RFC 4648's test vectors, less their padding, and the two characters base64url changes.
  const std::pair<const char*, const char*> kCases[] = {
      {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "-_8"},
  };
  for (const auto& [plain, text] : kCases) {
    EXPECT_EQ(Base64UrlEncode(Bytes(plain)), text);
    EXPECT_EQ(Base64UrlDecode(text), Bytes(plain)) << text;
  }
  // Padding, a lone character, the other alphabet, and bits left over that are not zero.
  for (const char* bad : {"Zg==", "Z", "Zm9v+", "Zm/v", "Zh"}) {
    EXPECT_FALSE(Base64UrlDecode(bad)) << bad;
  }
}

TEST(RoomLink, ALinkCarriesItsRoomAndKeyInTheFragmentOnly) {
  const Invitation invitation{NewRoomId(), NewRoomKey()};
  const std::string link = InvitationLink("https://relay.example/play/#old", invitation);
  const std::size_t hash = link.find('#');
  EXPECT_EQ(link.substr(0, hash), "https://relay.example/play/");
  EXPECT_EQ(link.size() - hash, 1 + 5 + 22 + 5 + 43u);  // #room=...&key=...
  EXPECT_EQ(ParseInvitation(link), invitation);
  EXPECT_EQ(RoomSocketUrl(link), "wss://relay.example/room");
  EXPECT_EQ(RoomSocketUrl("http://127.0.0.1:8080/x?y"), "ws://127.0.0.1:8080/room");
  EXPECT_FALSE(RoomSocketUrl("ftp://relay.example/"));
  EXPECT_FALSE(RoomSocketUrl("https:///"));
}

TEST(RoomLink, ADamagedLinkIsNoInvitation) {
  const Invitation invitation{NewRoomId(), NewRoomKey()};
  const std::string good = InvitationLink("https://r.example/", invitation);
  const std::string room = "room=" + Base64UrlEncode(invitation.room);
  const std::string key = "key=" + Base64UrlEncode(invitation.key);
  const std::string base = "https://r.example/#";
  const std::string kBad[] = {
      "https://r.example/",                                      // no fragment
      base,                                                      // an empty one
      base + room,                                               // no key
      base + key,                                                // no room
      base + room + "&" + key + "&x=1",                          // something more
      base + room + "&" + room + "&" + key,                      // twice
      base + room.substr(0, room.size() - 1) + "&" + key,        // a character lost
      base + room + "A&" + key,                                  // one too many
      base + room + "&" + key.substr(0, key.size() - 2) + "!!",  // not base64url
      base + room + "&key",                                      // no value
  };
  for (const std::string& link : kBad) EXPECT_FALSE(ParseInvitation(link)) << link;
  EXPECT_TRUE(ParseInvitation(good));
  EXPECT_TRUE(ParseInvitation(base + key + "&" + room));  // either order
  EXPECT_STREQ(kInvalidInvitation, "This invitation is not valid any more");
}

}  // namespace
}  // namespace tob::room
