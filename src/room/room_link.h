#pragma once
// The invitation to a room: a link to the relay's site whose fragment carries the room's id and
// key. Browsers never send a fragment to the server, so the relay learns the room id only from
// the member who joins, and the key never:
//
//   https://relay.example/#room=<22 characters>&key=<43 characters>
//
// both base64url without padding (RFC 4648 section 5), as the page's atob can be taught to read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "room/room_crypto.h"

namespace tob::room {

// What the guest is told when a link cannot be read.
inline constexpr const char* kInvalidInvitation = "This invitation is not valid any more";

struct Invitation {
  RoomId room{};
  RoomKey key{};
  bool operator==(const Invitation&) const = default;
};

std::string Base64UrlEncode(std::span<const uint8_t> bytes);
// nullopt for anything but unpadded base64url of whole bytes.
std::optional<std::vector<uint8_t>> Base64UrlDecode(std::string_view text);

// The link for a site's address ("https://relay.example/"; a fragment it has is replaced).
std::string InvitationLink(std::string_view site, const Invitation& invitation);
// The room and key of a link, or nullopt when its fragment does not carry both, exactly.
std::optional<Invitation> ParseInvitation(std::string_view link);

// The rooms' WebSocket address on the server of a site's address: https://h/x -> wss://h/room.
// nullopt for an address that is neither http nor https.
std::optional<std::string> RoomSocketUrl(std::string_view site);

}  // namespace tob::room
