#pragma once
// Where a run of the game finds its data files and keeps its score table.
#include <cstdio>

#include "platform/machine.h"

namespace tob::folders {

// Checks the data folder the player named (folder_given: options.folder, from --data; else the
// one the environment variable names, when set), or else searches one into options.folder; then
// chooses the score table's folder and, when it is not the data folder, records it in
// options.elsewhere. Writes to err what the player must know (a named folder that cannot be
// used, no data folder found, scores not kept). Returns 0 when the game can start, else the
// program's exit status: 2 for a named folder that cannot be used, 1 when the search found none.
int LocateGameFiles(MachineOptions& options, bool folder_given, const char* argv0, std::FILE* err);

}  // namespace tob::folders
