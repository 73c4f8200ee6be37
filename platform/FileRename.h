// Renaming a file without ever replacing another: a module renamed in the
// program takes its files along, and a file already at the new name is never
// lost under it.
#pragma once

#include <string>

namespace platform {

enum class RenameResult {
    Ok,
    Exists,  // to already names something (a dangling link included): nothing was touched
    Missing, // from names nothing
    Failed,  // anything else (no access, a read-only file system, ...): nothing was touched
};

// Renames the file at from to to, in one step that fails rather than replace
// what is at to. Where the file system cannot rename so (POSIX: it lacks
// RENAME_NOREPLACE), to is looked at first and the rename follows. A name
// that differs from from only in letter case, on a file system that folds
// case, names the same file: that rename is made.
RenameResult RenameNew(const std::string& from, const std::string& to);

} // namespace platform
