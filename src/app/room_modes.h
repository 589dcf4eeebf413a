#pragma once
// A room from the command line, on the headless runner: `--host-room URL` shows the game to
// guests far away through the relay at URL (and prints the invitation), `--join-room LINK` is a
// guest that shows the host's game, and with `--bot NAME` plays that player's turns. Tests and
// bots use them; a person hosts from the window or the page.
#include <optional>
#include <string>

#include "hosts/headless/headless_run.h"

namespace tob::app {

struct RoomCommand {
  std::string host_url;   // --host-room
  std::string join_link;  // --join-room
  std::string name;       // --name: the guest's name as the host sees it
  std::string bot;        // --bot: the player a guest plays by itself
};

// Whether this build has rooms.
bool BuildHasRooms();

// Sets run up to host a room at command.host_url; prints the invitation on stdout. Returns an
// error line when it cannot (a bad address), or nothing.
std::optional<std::string> HostRoom(const RoomCommand& command, headless::HeadlessRunOptions& run);

// Joins the room of command.join_link as a guest on the headless runner until the host's game is
// over or the room is gone; returns the exit status (1 with a line on stderr for an invitation
// that is no more, 0 when the host ended).
int JoinRoom(const RoomCommand& command, headless::HeadlessRunOptions run, bool date_given);

}  // namespace tob::app
