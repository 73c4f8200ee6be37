/*
 * Reads whole catalog files through the platform layer within a byte budget, turns each platform
 * read or replace result into the catalog's own exception, splits bytes into lines, and writes
 * lines back. ReadFileBytes and ReadFileBytesIfPresent share ThrowReadError and differ only on
 * Absent: the first throws EFOpenError, the second returns nothing. Every writer goes through
 * ThrowUnlessReplaced, so all of them report failures the same way.
 */
#include "LineFile.h"

#include "Errors.h"
#include "platform/FileSystem.h"

namespace catalog {

namespace {

// Throws the error of a read that failed.
[[noreturn]] void ThrowReadError(platform::ReadResult result, const std::string& path, std::size_t budget)
{
    // NotRegular and TooLarge are refusals with their own messages. CannotOpen, Absent, and Ok
    // (the callers check it first) fall through to the plain EFOpenError.
    switch (result) {
    case platform::ReadResult::NotRegular:
        throw EFOpenRefused::NotRegular(path);
    case platform::ReadResult::TooLarge:
        throw EFOpenRefused::TooLarge(path, budget);
    case platform::ReadResult::Ok:
    case platform::ReadResult::CannotOpen:
    case platform::ReadResult::Absent:
        break;
    }
    throw EFOpenError(path);
}

} // namespace

std::string ReadFileBytes(const std::string& path, std::size_t budget, platform::FileIdentity& identity)
{
    std::string bytes;
    const platform::ReadResult result = platform::ReadWholeFile(path, bytes, budget, &identity);
    if (result != platform::ReadResult::Ok)
        ThrowReadError(result, path, budget);
    return bytes;
}

std::optional<std::string> ReadFileBytesIfPresent(const platform::OpenFolder& folder, const std::string& path,
                                                  std::size_t budget, platform::FileIdentity& identity)
{
    std::string bytes;
    const platform::ReadResult result = platform::ReadFileIfPresent(folder, path, bytes, budget, &identity);
    if (result == platform::ReadResult::Absent)
        return std::nullopt;
    if (result != platform::ReadResult::Ok)
        ThrowReadError(result, path, budget);
    return bytes;
}

std::string ReadFileBytes(const std::string& path, std::size_t budget)
{
    platform::FileIdentity ignored;
    return ReadFileBytes(path, budget, ignored);
}

void ForEachLine(std::string_view bytes, const std::function<bool(std::string_view line)>& visit)
{
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // A NUL stops both loops, so nothing after it is visited. The break after a line is one CR,
    // one LF or a CR LF, taken together. "a\r\nb\n" gives "a" and "b", and the final LF leaves i
    // at n, so no empty line follows. "a\n\rb" gives "a", "" and "b".
    while (i < n && bytes[i] != '\0') {
        const std::size_t start = i;
        while (i < n && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != '\0')
            ++i;
        if (!visit(bytes.substr(start, i - start)))
            return;
        if (i < n && bytes[i] == '\r')
            ++i;
        if (i < n && bytes[i] == '\n')
            ++i;
    }
}

void SplitLines(const std::string& bytes, TextList& lines)
{
    lines.Clear();
    ForEachLine(bytes, [&](std::string_view line) {
        lines.Add(std::string(line));
        return true;
    });
}

void ReadLineFile(const std::string& path, TextList& lines, std::size_t budget)
{
    // The read comes first, so a read that throws leaves lines untouched; only SplitLines clears
    // them.
    const std::string bytes = ReadFileBytes(path, budget);
    SplitLines(bytes, lines);
}

namespace {

void ThrowUnlessReplaced(platform::ReplaceResult result, const std::string& path, const std::string& keptAside = {})
{
    switch (result) {
    case platform::ReplaceResult::Ok:
        return;
    case platform::ReplaceResult::CannotCreate:
        // Only ReplaceFile reports a path kept aside. The ReplaceFileOrLink and ReplacePrivateFile
        // calls pass none, so they get the plain error.
        if (!keptAside.empty())
            throw EFCreateError::KeptAside(path, keptAside);
        throw EFCreateError(path);
    case platform::ReplaceResult::WriteFailed:
        throw EWriteError(path);
    }
}

} // namespace

void WriteFileBytes(const std::string& path, const std::string& bytes, Links links)
{
    if (links == Links::Replace) {
        ThrowUnlessReplaced(platform::ReplaceFileOrLink(path, bytes), path);
        return;
    }
    std::string keptAside;
    const platform::ReplaceResult result = platform::ReplaceFile(path, bytes, &keptAside);
    ThrowUnlessReplaced(result, path, keptAside);
}

void WritePrivateFileBytes(const std::string& path, const std::string& bytes)
{
    ThrowUnlessReplaced(platform::ReplacePrivateFile(path, bytes), path);
}

void WriteLineFile(const std::string& path, const TextList& lines)
{
    std::string bytes;
    // Each line, the last too, gets CR LF. SplitLines adds no line for a break at the very end, so
    // reading the file back gives the same lines unless a line holds CR, LF or NUL.
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    WriteFileBytes(path, bytes);
}

} // namespace catalog
