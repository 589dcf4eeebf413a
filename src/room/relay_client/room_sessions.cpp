#include "room/relay_client/room_sessions.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

namespace tob::room {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Connecting waits no longer than this: the game goes on meanwhile only between tries.
constexpr Wait kConnectWait{1500};
// How long a guest that was in the room keeps trying while the room is unknown (the relay
// restarted and the host has not come back yet) before it says the invitation is no more.
constexpr std::chrono::seconds kRoomComesBack{60};

std::string SocketUrlOf(const std::string& site) {
  std::optional<std::string> url = RoomSocketUrl(site);
  if (!url) throw std::invalid_argument("the relay's address must start with http:// or https://");
  return *url;
}

std::unique_ptr<RelayClient> Open(const std::string& socket_url) {
  const std::optional<RelayAddress> address = ParseRelayUrl(socket_url);
  if (!address) throw RelayClientError("the relay's address cannot be read");
  return std::make_unique<RelayClient>(*address, kConnectWait);
}

// The site of an invitation: the link without its fragment.
std::string SiteOf(const std::string& link) { return link.substr(0, link.find('#')); }

}  // namespace

// --- The host -----------------------------------------------------------------------------

RoomHostSession::RoomHostSession(std::string site, std::string host_name)
    : site_(std::move(site)),
      socket_url_(SocketUrlOf(site_)),
      invitation_{NewRoomId(), NewRoomKey()},
      link_(InvitationLink(site_, invitation_)),
      room_([this](uint8_t to, const Frame& frame) { SendFrame(to, frame); }, std::move(host_name)),
      sealer_(invitation_.key, invitation_.room, NewSenderId()),
      opener_(invitation_.key, invitation_.room) {
  RandomBytes(token_);
}

RoomHostSession::~RoomHostSession() {
  if (client_) client_->Close();
}

void RoomHostSession::Connect() {
  if (SteadyClock::now() < next_try_) return;
  try {
    client_ = Open(socket_url_);
    client_->Send(JoinAsHost{invitation_.room, token_}, kConnectWait);
    retry_ = kFirstRetry;
  } catch (const RelayClientError& e) {
    client_.reset();
    next_try_ = SteadyClock::now() + retry_;
    retry_ = std::min(retry_ * 2, kLongestRetry);
    status_ = std::string("The relay cannot be reached: ") + e.what();
  }
}

void RoomHostSession::Drop(const std::string& why) {
  client_.reset();
  pending_.clear();
  status_ = why;
  next_try_ = SteadyClock::now() + retry_;
  // The guests in the room now are told anew when the relay lists them again.
  for (const RoomHost::Member& m : std::vector<RoomHost::Member>(room_.members())) {
    room_.MemberLeft(m.id);
  }
}

void RoomHostSession::SendFrame(uint8_t to, const Frame& frame) {
  if (!client_) return;  // sent whole again to whoever is there after the connection is back
  pending_.emplace_back(to, EncodeFrame(frame));
}

void RoomHostSession::SendSealed(uint8_t to, const std::vector<uint8_t>& frame) {
  if (!client_) return;
  std::vector<uint8_t> message = EncodeEnvelope(room::Send{to, sealer_.Seal(frame)});
  bytes_sent_ += message.size();
  try {
    client_->SendBytes(message, kConnectWait);
  } catch (const RelayClientError& e) {
    Drop(std::string("The connection to the relay was lost: ") + e.what());
  }
}

void RoomHostSession::Flush() {
  // Each destination's frames in one Batch as far as the size limit allows, in their order;
  // a destination's run ends where another's frame was said between them.
  std::size_t i = 0;
  while (i < pending_.size() && client_) {
    const uint8_t to = pending_[i].first;
    Batch batch;
    std::size_t size = 3;
    std::size_t j = i;
    while (j < pending_.size() && pending_[j].first == to &&
           size + pending_[j].second.size() + 2 <= kMaxFrameBytes) {
      size += pending_[j].second.size() + 2;
      batch.parts.push_back({std::move(pending_[j].second)});
      ++j;
    }
    if (j == i) {  // one frame as large as the limit: alone
      SendSealed(to, pending_[i].second);
      ++i;
      continue;
    }
    if (batch.parts.size() == 1) {
      SendSealed(to, batch.parts[0].frame);
    } else {
      SendSealed(to, EncodeFrame(batch));
    }
    i = j;
  }
  pending_.clear();
}

void RoomHostSession::Pass(Machine& machine, double now) {
  room_.Pass(machine, now);
  Flush();
}

void RoomHostSession::Remove(uint8_t member) {
  if (!client_) return;
  try {
    client_->Send(room::Remove{member}, kConnectWait);
  } catch (const RelayClientError& e) {
    Drop(std::string("The connection to the relay was lost: ") + e.what());
  }
}

void RoomHostSession::Handle(Machine& machine, const std::vector<uint8_t>& message) {
  const ParsedEnvelope parsed = ParseEnvelope(message);
  if (!parsed.envelope) return;  // the relay's own words are always readable; a newer relay's
  const Envelope& e = *parsed.envelope;
  if (const auto* joined = std::get_if<Joined>(&e)) {
    status_ = "Connected to the relay";
    for (const MemberInfo& m : joined->members) room_.MemberJoined(m.id);
  } else if (const auto* came = std::get_if<MemberJoined>(&e)) {
    room_.MemberJoined(came->member.id);
  } else if (const auto* left = std::get_if<MemberLeft>(&e)) {
    room_.MemberLeft(left->member);
  } else if (const auto* deliver = std::get_if<Deliver>(&e)) {
    const Opened opened = opener_.Open(deliver->frame);
    if (opened.error != OpenError::kNone) {
      status_ = "A frame from a guest was refused: " + opened.message;
      return;
    }
    const Decoded decoded = DecodeFrame(opened.frame);
    if (decoded.error != DecodeError::kNone) return;  // a newer guest's kind, or damage
    room_.Received(machine, deliver->from, decoded.frame);
  }
}

void RoomHostSession::Poll(Machine& machine, Wait wait) {
  if (!client_) Connect();
  if (!client_) {
    std::this_thread::sleep_for(wait);  // a caller's loop waits, never spins
    return;
  }
  const SteadyClock::time_point deadline = SteadyClock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<Wait>(deadline - SteadyClock::now());
    std::optional<std::vector<uint8_t>> message = client_->Receive(std::max(left, Wait{0}));
    if (!message) break;
    Handle(machine, *message);
    if (!client_) return;
  }
  if (client_ && client_->closed()) {
    Drop("The relay closed the room's connection: " + client_->close_words());
  }
}

// --- A guest ------------------------------------------------------------------------------

namespace {

std::vector<uint8_t> NewReturnToken() {
  std::vector<uint8_t> token(16);
  RandomBytes(token);
  return token;
}

Invitation InvitationOf(const std::string& link) {
  std::optional<Invitation> invitation = ParseInvitation(link);
  if (!invitation) throw std::invalid_argument(kInvalidInvitation);
  return *invitation;
}

}  // namespace

RoomGuestSession::RoomGuestSession(const std::string& link, std::string name)
    : socket_url_(SocketUrlOf(SiteOf(link))),
      invitation_(InvitationOf(link)),
      guest_(
          [this](const Frame& frame) {
            if (!client_) return;
            try {
              client_->SendBytes(
                  EncodeEnvelope(Send{kHostMember, sealer_.Seal(EncodeFrame(frame))}),
                  kConnectWait);
            } catch (const RelayClientError&) {
              Drop(1006);
            }
          },
          std::move(name), NewReturnToken()),
      sealer_(invitation_.key, invitation_.room, NewSenderId()),
      opener_(invitation_.key, invitation_.room) {}

RoomGuestSession::~RoomGuestSession() {
  if (client_) client_->Close();
}

std::string RoomGuestSession::StatusLine() const {
  switch (state_) {
    case State::kConnecting:
      return ever_joined_ ? "Reconnecting..." : "Joining the room...";
    case State::kInRoom:
      return {};
    case State::kInvalid:
      return kInvalidInvitation;
    case State::kRemoved:
      return "The host has removed you from the room.";
  }
  return {};
}

void RoomGuestSession::Connect(Machine& machine) {
  if (SteadyClock::now() < next_try_) return;
  try {
    client_ = Open(socket_url_);
    client_->Send(JoinAsGuest{invitation_.room}, kConnectWait);
  } catch (const RelayClientError&) {
    client_.reset();
    next_try_ = SteadyClock::now() + retry_;
    retry_ = std::min(retry_ * 2, kLongestRetry);
    return;
  }
  (void)machine;  // hello goes once the relay says the guest is in
}

void RoomGuestSession::Drop(uint16_t code) {
  client_.reset();
  host_present_ = false;
  next_try_ = SteadyClock::now() + retry_;
  retry_ = std::min(retry_ * 2, kLongestRetry);
  const std::optional<CloseReason> reason = CloseReasonOfCode(code);
  if (reason == CloseReason::kRemoved) {
    state_ = State::kRemoved;
  } else if (reason == CloseReason::kUnknownRoom || reason == CloseReason::kRoomFull) {
    // A room that was there may come back with its host (the relay restarted); one never seen
    // is no more.
    if (!ever_joined_) {
      state_ = State::kInvalid;
    } else {
      if (first_unknown_ == SteadyClock::time_point{}) first_unknown_ = SteadyClock::now();
      state_ = SteadyClock::now() - first_unknown_ > kRoomComesBack ? State::kInvalid
                                                                    : State::kConnecting;
    }
  } else {
    state_ = State::kConnecting;
  }
}

void RoomGuestSession::Handle(Machine& machine, double now, const std::vector<uint8_t>& message) {
  const ParsedEnvelope parsed = ParseEnvelope(message);
  if (!parsed.envelope) return;
  const Envelope& e = *parsed.envelope;
  if (const auto* joined = std::get_if<Joined>(&e)) {
    host_present_ = std::any_of(joined->members.begin(), joined->members.end(),
                                [](const MemberInfo& m) { return m.role == Role::kHost; });
    state_ = State::kInRoom;
    ever_joined_ = true;
    first_unknown_ = {};
    retry_ = kFirstRetry;
    guest_.Start(machine);  // the host sends everything anew
  } else if (const auto* came = std::get_if<MemberJoined>(&e)) {
    // The host came back (a reload, a relay restarted): hello again, and the picture anew.
    if (came->member.role == Role::kHost) {
      host_present_ = true;
      guest_.Start(machine);
    }
  } else if (const auto* left = std::get_if<MemberLeft>(&e)) {
    if (left->member == kHostMember) host_present_ = false;
  } else if (const auto* deliver = std::get_if<Deliver>(&e)) {
    if (deliver->from != kHostMember) return;
    const Opened opened = opener_.Open(deliver->frame);
    if (opened.error != OpenError::kNone) {
      guest_.Refused(opened.message);
      return;
    }
    const Decoded decoded = DecodeFrame(opened.frame);
    if (decoded.error != DecodeError::kNone) {
      guest_.Refused(decoded.message);
      return;
    }
    guest_.Received(machine, decoded.frame, now);
  }
}

void RoomGuestSession::Poll(Machine& machine, double now, Wait wait) {
  if (state_ == State::kInvalid || state_ == State::kRemoved) return;
  if (!client_) Connect(machine);
  if (!client_) {
    std::this_thread::sleep_for(wait);  // a caller's loop waits, never spins
    return;
  }
  const SteadyClock::time_point deadline = SteadyClock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<Wait>(deadline - SteadyClock::now());
    std::optional<std::vector<uint8_t>> message = client_->Receive(std::max(left, Wait{0}));
    if (!message) break;
    Handle(machine, now, *message);
    if (!client_) return;
  }
  if (client_ && client_->closed()) Drop(client_->close_code());
}

}  // namespace tob::room
