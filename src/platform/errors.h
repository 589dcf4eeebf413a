#pragma once
// The one table of error codes: the machine's services, numbered as the old BASIC runtime
// numbered them, and the game's own readers above those.
// The split matters to the game: codes above 10 are file and data errors (the player is told
// which file is bad); codes up to 10 are a missing screen mode or a table overflow.
#include <stdexcept>
#include <string>

namespace tob {

enum ErrorCode : int {
  kIllegalFunctionCall = 5,  // e.g. a screen mode the display does not have
  kSubscriptOutOfRange = 9,  // a table too small for what was read into it
  kTypeMismatch = 13,        // a number field that is not a number
  kDeviceTimeout = 24,       // a folder another program holds locked too long
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kPermissionDenied = 70,
  kPathNotFound = 76,
  // The drawing file's reader: fields that read but do not make a drawing entry. Above 10, so
  // every handler treats them as "file not found or corrupt".
  kBadEndMarker = 100,     // the third end-marker field is not "<END>"
  kCountOutOfRange = 101,  // record count negative or above the capacity
};

// The code for a system error number (errno, or the value of a std::error_code of the system's
// category): kPathNotFound, kPermissionDenied, kDiskFull..., kDeviceIoError for the rest.
int CodeForErrno(int err);

// Thrown by a machine service that fails; the game's error handlers catch it.
class MachineError : public std::runtime_error {
 public:
  MachineError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Thrown to end the program from anywhere (the game's shut-down, a closed window, a signal).
// main() catches it and returns the status.
struct ProgramExit {
  int status = 0;
};

}  // namespace tob
