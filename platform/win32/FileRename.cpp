#include "platform/FileRename.h"

#include "Wide.h"

#include <windows.h>

namespace platform {

RenameResult RenameNew(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing target is never replaced;
    // a name that differs only in case is the same file and is renamed.
    if (MoveFileExW(ExtendedPath(Wide(from)).c_str(), ExtendedPath(Wide(to)).c_str(), MOVEFILE_WRITE_THROUGH))
        return RenameResult::Ok;
    switch (GetLastError()) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return RenameResult::Exists;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return RenameResult::Missing;
    default:
        return RenameResult::Failed;
    }
}

} // namespace platform
