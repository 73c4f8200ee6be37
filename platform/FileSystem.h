// File access the catalog core needs from the operating system.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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
    Absent,     // only from the readers of a file that may be missing: see OpenFileIfPresent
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

// A folder held open while many files in it are read, so that its path is
// looked up once rather than once for every file (POSIX: files are opened
// relative to its descriptor). Never fails: where the folder cannot be
// opened, or on Windows, its files are opened by their whole paths.
class OpenFolder {
public:
    OpenFolder() = default;
    explicit OpenFolder(const std::string& path);
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // The name within this folder of the file at path, or null when path is
    // not directly in it or the folder is not open.
    const char* NameOf(const std::string& path) const;
    // The folder's descriptor; -1 when it is not open (always on Windows).
    int Descriptor() const { return fd_; }

private:
    std::string prefix_; // the folder's path and a separator
    int fd_ = -1;
};

// OpenRegularFile for a file that may be missing, with as few calls to the
// system as a plain reader makes: Absent, with nothing open, where
// IsExistingNonFolder(path) is false (nothing, a folder, a dangling link);
// else what OpenRegularFile gives. A path directly in folder is opened
// relative to it. POSIX: the file is opened before it is looked at, so a
// device that takes the file's place is opened (never read) before it is
// refused.
int OpenFileIfPresent(const OpenFolder& folder, const std::string& path, ReadResult& result,
                      FileIdentity* identity = nullptr);

// ReadWholeFile for a file that may be missing, opened as OpenFileIfPresent
// does: Absent where that gives Absent.
ReadResult ReadFileIfPresent(const OpenFolder& folder, const std::string& path, std::string& contents,
                             std::size_t budget, FileIdentity* identity = nullptr);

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
// (0666 less the umask); on a file system that cannot hold permission bits
// (FAT through FUSE refuses them with ENOSYS, EPERM or ENOTSUP) the file is
// written without them. On any failure the old file is left exactly as it
// was and no temporary file stays. Windows: a file with the read-only
// attribute is not replaced; an existing file keeps its attributes,
// security and streams (ReplaceFileW), and may be open in another program
// that shares it for deleting; a file another program holds for a moment
// (a scanner, an indexer, a sync client) is waited for, about half a second.
// Should the exchange stop half way with the old file moved aside and not be
// put back, the result is CannotCreate and *keptAside (when given) names the
// file that holds the old contents; it is left alone otherwise.
//
// ReplaceFileWith makes the contents while they are written, for a file too
// large to be held in memory first (a PDF of thousands of pictures): produce
// is called once, after the checks above and with the temporary file open,
// and hands its bytes in order to write, which returns false once a write
// failed. When produce returns false (the user stopped it, or a write or the
// making itself failed) nothing is replaced: WriteFailed.
using ContentWrite = std::function<bool(std::string_view bytes)>;
using ContentProducer = std::function<bool(const ContentWrite& write)>;
ReplaceResult ReplaceFileWith(const std::string& path, const ContentProducer& produce,
                              std::string* keptAside = nullptr);

inline ReplaceResult ReplaceFile(const std::string& path, const std::string& contents,
                                 std::string* keptAside = nullptr)
{
    return ReplaceFileWith(
        path, [&contents](const ContentWrite& write) { return write(contents); }, keptAside);
}

// As ReplaceFile, except that a symbolic link at path (Windows: a symbolic
// link or junction) is not followed: the link itself is replaced by the new
// file, with the usual permission bits, and what it pointed to stays as it
// was, even when the link dangles.
ReplaceResult ReplaceFileOrLink(const std::string& path, const std::string& contents);

// As ReplaceFile, for a file that only its user may read (a journal of
// unsaved edits): POSIX gives it mode 0600 whatever it had and whatever the
// umask. Windows: as ReplaceFile; a file in the user's own profile folders
// inherits their access list, which already keeps others out.
ReplaceResult ReplacePrivateFile(const std::string& path, const std::string& contents);

// True for the name of a new file the replacing functions above write before
// it takes the target's place: left behind only by a process that ended in
// between, so it is ours to remove once no process of ours can still be
// writing it. Never true for the copy of an old file that an exchange left
// aside (Windows), which may be the only copy of it.
bool IsReplacementTemporaryName(const std::string& name);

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
