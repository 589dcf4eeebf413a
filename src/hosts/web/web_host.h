#pragma once
// The browser host: the game in a page, built with Emscripten. The page (page.js) gathers the
// input, owns the canvas, Web Audio and the browser's storage; this side turns them into the
// machine's keys, mouse, picture and sound.
#include <memory>
#include <string>

#include "platform/machine.h"

namespace tob::web {

// Where the page puts the data files and keeps the score table, in the module's file system.
inline constexpr const char* kWebDataFolder = "/data";
// Where the game is kept at every turn; the page keeps this folder's file in its storage.
inline constexpr const char* kWebKeptFolder = "/kept";

// The host of the page, which hands the page the score table named score_file (in the data
// folder) whenever the game has written it. Without a page around it (no canvas) it returns
// nullptr with the reason.
std::unique_ptr<Host> CreateWebHost(std::string score_file, std::string& error);

}  // namespace tob::web
