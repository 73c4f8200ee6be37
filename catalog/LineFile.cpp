#include "LineFile.h"

#include "Errors.h"
#include "platform/FileSystem.h"

namespace catalog {

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        throw EFOpenError(path);
    return bytes;
}

std::string ReadFileBytes(const std::string& path, platform::FileIdentity& identity)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, &identity))
        throw EFOpenError(path);
    return bytes;
}

void ForEachLine(std::string_view bytes, const std::function<bool(std::string_view line)>& visit)
{
    const std::size_t n = bytes.size();
    std::size_t i = 0;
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

void ReadLineFile(const std::string& path, TextList& lines)
{
    const std::string bytes = ReadFileBytes(path);
    SplitLines(bytes, lines);
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    switch (platform::ReplaceFile(path, bytes)) {
    case platform::ReplaceResult::Ok:
        return;
    case platform::ReplaceResult::CannotCreate:
        throw EFCreateError(path);
    case platform::ReplaceResult::WriteFailed:
        throw EWriteError();
    }
}

void WriteLineFile(const std::string& path, const TextList& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    WriteFileBytes(path, bytes);
}

} // namespace catalog
