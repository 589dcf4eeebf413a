// A build without rooms (no OpenSSL or Boost): the options say so.
#include "app/room_modes.h"

namespace tob::app {

bool BuildHasRooms() { return false; }

std::optional<std::string> HostRoom(const RoomCommand&, headless::HeadlessRunOptions&) {
  return std::string("this build has no rooms (it was made without OpenSSL and Boost)");
}

int JoinRoom(const RoomCommand&, headless::HeadlessRunOptions, bool) { return 2; }

}  // namespace tob::app
