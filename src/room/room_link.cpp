/*
 * Turns a room's id and key into link text and back, and derives the socket address from the same
 * site address. InvitationLink encodes both values into the fragment; ParseInvitation splits that
 * fragment and passes each value through DecodeExactly, which adds a length check to
 * Base64UrlDecode. The functions share no state, and the parsing ones report bad input as nullopt
 * rather than by throwing.
 */
#include "room/room_link.h"

#include <algorithm>
#include <array>

namespace tob::room {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of kAlphabet, so the two must change together. Padding '=' and the '+' and '/' of
// plain base64 give -1.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// The size is compared before the copy, so out is never overrun and stays untouched on failure.
template <std::size_t N>
bool DecodeExactly(std::string_view text, std::array<uint8_t, N>& out) {
  const std::optional<std::vector<uint8_t>> bytes = Base64UrlDecode(text);
  if (!bytes || bytes->size() != N) return false;
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return true;
}

}  // namespace

std::string Base64UrlEncode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(v >> shift) & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // A lone byte is filled up with four zero bits to make two characters: 0xFF becomes 63 and 48,
  // "_w".
  if (rest == 1) {
    const uint32_t v = bytes[i] << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
  } else if (rest == 2) {
    const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
  }
  return out;
}

std::optional<std::vector<uint8_t>> Base64UrlDecode(std::string_view text) {
  // One character over a multiple of four carries six bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    const int v = Sextet(c);
    if (v < 0) return std::nullopt;
    // Bits already written out are never cleared: they shift off the top, and the cast below keeps
    // just the low eight.
    bits = bits << 6 | static_cast<uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<uint8_t>(bits >> held));
    }
  }
  // The bits left over must be zero, so that every text has one meaning.
  if ((bits & ((1u << held) - 1)) != 0) return std::nullopt;
  return out;
}

std::string InvitationLink(std::string_view site, const Invitation& invitation) {
  const std::size_t hash = site.find('#');
  std::string link(site.substr(0, hash));
  link += "#room=" + Base64UrlEncode(invitation.room) + "&key=" + Base64UrlEncode(invitation.key);
  return link;
}

std::optional<Invitation> ParseInvitation(std::string_view link) {
  const std::size_t hash = link.find('#');
  if (hash == std::string_view::npos) return std::nullopt;
  std::string_view fragment = link.substr(hash + 1);
  Invitation out;
  bool room = false;
  bool key = false;
  while (!fragment.empty()) {
    const std::size_t amp = fragment.find('&');
    const std::string_view part = fragment.substr(0, amp);
    // One trailing '&' ends the loop quietly, while "&&" yields a part without '=' and is refused.
    fragment = amp == std::string_view::npos ? std::string_view() : fragment.substr(amp + 1);
    const std::size_t eq = part.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view name = part.substr(0, eq);
    const std::string_view value = part.substr(eq + 1);
    // The flag sends a repeated name to the final else, so duplicates are refused; either order is
    // accepted.
    if (name == "room" && !room) {
      room = DecodeExactly(value, out.room);
      if (!room) return std::nullopt;
    } else if (name == "key" && !key) {
      key = DecodeExactly(value, out.key);
      if (!key) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (!room || !key) return std::nullopt;
  return out;
}

std::optional<std::string> RoomSocketUrl(std::string_view site) {
  std::string scheme;
  std::string_view rest;
  if (site.rfind("https://", 0) == 0) {
    scheme = "wss://";
    rest = site.substr(8);
  } else if (site.rfind("http://", 0) == 0) {
    scheme = "ws://";
    rest = site.substr(7);
  } else {
    return std::nullopt;
  }
  const std::size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  if (authority.empty()) return std::nullopt;
  return scheme + std::string(authority) + "/room";
}

}  // namespace tob::room
