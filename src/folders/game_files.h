#pragma once
// Where a run of the game finds its data files and keeps its score table.
#include <cstdio>

#include "platform/machine.h"

namespace tob::folders {

// Unless folder_given, searches the data folder into options.folder; then chooses the score
// table's folder and, when it is not the data folder, records it in options.elsewhere. Writes to
// err what the player must know (no data folder; scores not kept). False when no folder holds the
// data files.
bool LocateGameFiles(MachineOptions& options, bool folder_given, const char* argv0, std::FILE* err);

}  // namespace tob::folders
