/*
 * Translates system error numbers into the program's own codes, several causes sharing one code.
 */
#include "platform/errors.h"

#include <cerrno>

namespace tob {

int CodeForErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kPermissionDenied;
    case EEXIST:
      return kFileAlreadyExists;
    case ELOOP:  // O_NOFOLLOW met a link
      return kBadFileMode;
    case ENOSPC:
#ifdef EDQUOT
    // Not every system defines EDQUOT; a used-up quota counts as a full disk.
    case EDQUOT:
#endif
      return kDiskFull;
    default:
      return kDeviceIoError;
  }
}

}  // namespace tob
