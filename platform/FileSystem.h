// File access the catalog core needs from the operating system.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// True if path names an existing regular file (after following symbolic
// links); false for a folder, a device and for a path that names nothing.
bool IsRegularFile(const std::string& path);

// True if path names anything but a folder (after following symbolic links):
// a regular file, and also a FIFO, a device or a socket, which the readers
// below refuse. False for a folder, a dangling link and a path that names
// nothing.
bool IsExistingNonFolder(const std::string& path);

// What a file was when it was read, to tell later whether another program
// has replaced or changed it since. Two identities are equal when both name no
// file, or both name the same file (device and inode) with the same size and
// modification time (to the nanosecond).
struct FileIdentity {
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at path now (links followed); exists is false when
// path names no file.
FileIdentity IdentityOf(const std::string& path);

// True if path names anything at all, a dangling symbolic link included.
bool NamesAnything(const std::string& path);

// Why a file was not read.
enum class ReadResult {
    Ok,
    CannotOpen, // names nothing, a folder, no access, or the read failed
    NotRegular, // a FIFO, a device or a socket: its reading could block or never end
    TooLarge,   // it holds more bytes than the reader's budget
};

// The budget for the small settings files of the desktop that the platform
// layer itself reads (user-dirs.dirs, mimeapps.list).
inline constexpr std::size_t kSettingsFileBudget = 16u << 20;

// Opens the file at path for reading, but only a regular file: a FIFO, a
// device or a socket is never read (NotRegular), and the open itself does not
// block, so a FIFO without a writer cannot hold it up (Windows: a name of the
// device namespace, such as NUL, COM1 or a pipe, is never opened). Returns the open
// descriptor, which the caller closes, or -1 with why in result. With
// identity, also gives the identity of the file opened (its size included).
int OpenRegularFile(const std::string& path, ReadResult& result, FileIdentity* identity = nullptr);

// Reads the whole regular file at path into contents, opened as
// OpenRegularFile does, but never more than budget bytes: a larger file, or
// one that grows past the budget while it is read, gives TooLarge (at most
// budget + 1 bytes are read to tell). On anything but Ok contents stay
// untouched. With identity, also gives the identity of the file that was read
// (taken from the open file, so a file replaced while it is read cannot be
// mistaken for the one read).
ReadResult ReadWholeFile(const std::string& path, std::string& contents, std::size_t budget,
                         FileIdentity* identity = nullptr);

enum class ReplaceResult {
    Ok,
    CannotCreate, // the folder is missing or not writable, the file is read-only, a dangling link, ...
    WriteFailed,  // the data could not be written completely (disk full, quota, ...)
};

// Replaces the file at path by contents without ever leaving a partial file:
// the data go to a temporary file in the same folder, are flushed to disk and
// then renamed over the target. A symbolic link to an existing file is
// followed, so the file it points to is replaced and the link stays; a
// dangling link (or a loop of links) is never followed to create a file,
// wherever it points: CannotCreate. An existing file is replaced only when it
// is a regular file that the process may write and whose permission bits let
// its owner write (S_IWUSR): a file made read-only stays read-only for every
// user, an administrator included, although the rename would need only the
// folder to be writable. The permission bits (and, where the process may set
// it, the owner) of an existing file are kept, a new file gets the usual ones
// (0666 less the umask). On any failure the old file is left exactly as it
// was and no temporary file stays. Windows: a file with the read-only
// attribute is not replaced; an existing file keeps its attributes and
// security (ReplaceFileW), and may be open in another program that shares
// it for deleting.
ReplaceResult ReplaceFile(const std::string& path, const std::string& contents);

enum class CreateResult {
    Ok,
    Exists,       // path already names something (a dangling link included): nothing was touched
    CannotCreate, // the folder is missing or not writable, ...
    WriteFailed,  // the data could not be written completely; the new file was removed again
};

// Creates a new file at path holding contents, never over anything already
// there: the check and the creation are one step, so a file that appears
// meanwhile is not replaced (Exists). The new file gets the permission bits
// of the file at like (links followed) when that exists, else the usual ones,
// so a copy of a private file stays private (Windows: like's access control
// list). A file that could not be written whole is removed again.
CreateResult CreateNewFile(const std::string& path, const std::string& contents, const std::string& like);

} // namespace platform
