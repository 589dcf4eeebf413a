#pragma once
// The host's side of a room: what its guests are sent of the game the host plays, and which of
// their input the game gets. The host alone runs the game; a guest sees the host's picture (the
// whole of it when it joins, then the boxes that changed), the marks of the aids it may switch on
// for itself, what the game waits for, the text of the rows, the tones; and it plays one player.
//
// A guest's keys, clicks and taps count only while the game waits on that guest's player (its
// spin, its move, a surprise's window in its turn); everything else (the setup, play again, Esc,
// leaving) is the host's, and the host can always play a guest's turn itself. Input that does
// not count is dropped here, and the guest is told so in a Notice.
//
// Nothing here talks to a network: the host's transport (room_session.h) opens the frames that
// come in and seals the ones that go out. Every call is made on the game's thread, from the
// host's idle pass, so the game never waits for a guest.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "room/relay_envelope.h"
#include "room/room_frames.h"

namespace tob::room {

inline constexpr uint8_t kNobody = 0xFF;        // a seat played at the host
inline constexpr uint8_t kComputerSeat = 0xFE;  // Prince Toberick's: nobody's to take
inline constexpr uint8_t kRunsEncoding = 1;     // PictureBox.encoding of picture_codec.h

class RoomHost {
 public:
  // to: a member id, or kEveryone (every guest that has said hello).
  using SendFrame = std::function<void(uint8_t to, const Frame& frame)>;

  RoomHost(SendFrame send, std::string host_name);

  // --- What the relay says ----------------------------------------------------------------
  void MemberJoined(uint8_t member);
  void MemberLeft(uint8_t member);

  // A frame a guest sent, already opened and decoded. Input that counts goes into machine now.
  void Received(Machine& machine, uint8_t from, const Frame& frame);

  // A tone the game scheduled (Host::OnTone), at host time tone.start.
  void OnTone(const ToneEvent& tone);

  // Once per idle pass of the host, at host time now: sends what changed since the last pass to
  // every guest, and the whole picture to a guest that has just said hello.
  void Pass(Machine& machine, double now);

  // Buttons a guest pressed, held until the game has read the mouse once (a quick tap would
  // otherwise come and go between two of its reads): the host adds them to its own.
  uint16_t GuestButtons(Machine& machine);

  // Whether the game waits on a guest who is in the room and has not answered this waiting
  // point yet: a host on a virtual clock waits for it rather than let the game's time run on.
  bool AwaitsGuest(Machine& machine) const;

  // --- What the host decides --------------------------------------------------------------
  // Gives player (an index of HostChoices::players) to member, or back to the host (kNobody).
  // False for a computer player, a player the game does not have, or a member not in the room.
  bool GiveSeat(int player, uint8_t member);

  struct Member {
    uint8_t id = 0;
    std::string name;  // what the guest typed once; empty until its hello
    std::vector<uint8_t> return_token;
    bool greeted = false;  // has said hello and been sent the whole picture
    uint8_t aids = 0;      // the aids it has on (bit 1 << Aid), whose marks it is sent
    uint8_t new_aids = 0;  // switched on since the last pass: their marks go now
    uint8_t buttons = 0;   // as its last Pointer had them
  };
  const std::vector<Member>& members() const { return members_; }
  // The player each seat is played by: a member id or kNobody, by player index.
  const std::vector<uint8_t>& seats() const { return seats_; }
  // The member a player is played by, kNobody for the host.
  uint8_t SeatOf(int player) const;

  // What the host is told about its room, once each: "Grandma joined", "Grandma left".
  std::vector<std::string> TakeNews();

  // The figures of the room since it opened.
  struct Counts {
    uint64_t frames_sent = 0;
    uint64_t picture_bytes = 0;  // the encoded boxes
    uint64_t dropped_inputs = 0;
  };
  const Counts& counts() const { return counts_; }

 private:
  Member* FindMember(uint8_t id);
  void Send(uint8_t to, const Frame& frame);
  // Whether input from member counts now, and why not when it does not.
  bool InputCounts(Machine& machine, uint8_t member) const;
  void Drop(uint8_t member, const std::string& what);
  void TakeHello(uint8_t member, const Hello& hello);
  void TakeKey(Machine& machine, uint8_t member, uint16_t bios);
  void TakePointer(Machine& machine, uint8_t member, const Pointer& pointer);
  void TakeChoice(Machine& machine, uint8_t member, const std::vector<uint8_t>& key);
  void TakeSeatClaim(Machine& machine, uint8_t member, uint8_t player);

  // The parts of what is shown, each sent when it changes.
  void SendPicture(uint8_t to, const tob::ScreenRect& box);
  void SendWhole(uint8_t to);
  void SyncPicture(Machine& machine);
  void SyncRows(Machine& machine, uint8_t to, bool all);
  void SyncAids(Machine& machine, double now);
  void SyncWaiting(Machine& machine, uint8_t to, bool all);
  void SyncSeats(Machine& machine, uint8_t to, bool all);
  Seats SeatsFrame(Machine& machine) const;

  SendFrame send_;
  std::string host_name_;
  std::vector<Member> members_;
  std::vector<uint8_t> seats_;
  std::vector<std::vector<uint8_t>> seat_tokens_;  // whose return token each seat waits for
  std::vector<std::string> news_;
  Counts counts_;

  // What every greeted guest has been sent.
  std::vector<uint8_t> picture_;  // 640 x 350 colour indices
  std::vector<uint8_t> scratch_;  // the picture as it is now, to compare
  std::array<uint8_t, 16> palette_{};
  bool picture_known_ = false;
  uint64_t screen_generation_ = ~uint64_t{0};
  uint32_t picture_number_ = 0;
  std::array<std::string, 25> rows_;
  std::array<std::vector<OverlayMark>, kAidCount> aid_marks_;
  uint64_t awaiting_generation_ = ~uint64_t{0};
  Seats seats_sent_;
  std::vector<Tone> tones_;  // scheduled since the last pass
  double now_ = 0;

  // A guest's click, held until the game has read the buttons.
  uint16_t latched_buttons_ = 0;
  uint64_t counted_generation_ = ~uint64_t{0};  // the waiting point a guest last answered
  uint64_t latch_reads_ = 0;
};

}  // namespace tob::room
