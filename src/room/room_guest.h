#pragma once
// A guest's side of a room: the host's game shown on a machine of the guest's own. No game runs
// on it: the frames from the host set its picture, its palette, the words of its rows, what it
// waits for and the marks of the aids, and the guest's host (a window, a page, a headless runner)
// presents that machine as it presents a game, with the guest's own aids, voice and sound. What
// the guest presses goes into that machine's keyboard and mouse as always, and is taken from there
// and sent to the host, which decides whether it counts.
//
// Nothing here talks to a network (see room_session.h); every call is made from the guest's idle
// pass.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "room/room_frames.h"

namespace tob::room {

class RoomGuest {
 public:
  using SendFrame = std::function<void(const Frame& frame)>;

  // name: what the guest typed once; return_token: the guest's for this room, kept across
  // reconnections so that the host gives it its seat again.
  RoomGuest(SendFrame send, std::string name, std::vector<uint8_t> return_token);

  // Sets machine up to show the host's picture (graphics mode, a blank picture until the whole
  // one comes) and says hello. Call again after a reconnection: the host sends everything anew.
  void Start(Machine& machine);

  // A frame from the host, opened and decoded, at guest host time now.
  void Received(Machine& machine, const Frame& frame, double now);

  // Once per idle pass: sends what the guest pressed since the last pass, and which aids it has
  // switched on.
  void Pass(Machine& machine, double now);

  // Claims a free player (255: gives the guest's seats back).
  void ClaimSeat(uint8_t player);

  // Whether the whole picture has come since the last Start.
  bool has_picture() const { return has_picture_; }
  const std::vector<Seat>& seats() const { return seats_; }
  // The host's name, from its hello; empty before it.
  const std::string& host_name() const { return host_name_; }
  // Notices from the host since the last call ("Wait for your turn.").
  std::vector<std::string> TakeNotices();
  // Why the room cannot be played (a version the host cannot read), once said.
  const std::string& refusal() const { return refusal_; }
  // A frame from the host that its seal or its reading refused (changed on its way): never
  // shown, and said once on the guest's screen.
  void Refused(const std::string& why);
  // Frames refused since the start, and the last reason.
  int refused_frames() const { return refused_frames_; }
  const std::string& last_refusal() const { return last_refusal_; }

 private:
  void TakePicture(Machine& machine, const PictureBox& box);

  SendFrame send_;
  std::string name_;
  std::vector<uint8_t> return_token_;
  std::string host_name_;
  bool has_picture_ = false;
  std::vector<Seat> seats_;
  std::vector<std::string> notices_;
  std::string refusal_;
  int refused_frames_ = 0;
  std::string last_refusal_;
  std::array<std::vector<OverlayMark>, kAidCount> aid_marks_;
  std::vector<uint8_t> box_;  // a box's decoded pixels

  // The host's room clock against this side's: host time = guest time + offset.
  std::optional<double> clock_offset_;
  // What was last sent of the guest's input.
  int sent_x_ = -1, sent_y_ = -1;
  uint16_t sent_buttons_ = 0;
  double last_pointer_ = -1e9;
  int sent_aids_ = -1;
};

}  // namespace tob::room
