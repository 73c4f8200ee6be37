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

void SplitLines(const std::string& bytes, TextList& lines)
{
    lines.Clear();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n && bytes[i] != '\0') {
        const std::size_t start = i;
        while (i < n && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != '\0')
            ++i;
        lines.Add(bytes.substr(start, i - start));
        if (i < n && bytes[i] == '\r')
            ++i;
        if (i < n && bytes[i] == '\n')
            ++i;
    }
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
