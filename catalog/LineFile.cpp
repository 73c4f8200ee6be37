#include "LineFile.h"

#include "Errors.h"
#include "platform/FileSystem.h"

namespace catalog {

std::string ReadFileBytes(const std::string& path, std::size_t budget, platform::FileIdentity& identity)
{
    std::string bytes;
    switch (platform::ReadWholeFile(path, bytes, budget, &identity)) {
    case platform::ReadResult::Ok:
        return bytes;
    case platform::ReadResult::CannotOpen:
        break;
    case platform::ReadResult::NotRegular:
        throw EFOpenRefused::NotRegular(path);
    case platform::ReadResult::TooLarge:
        throw EFOpenRefused::TooLarge(path, budget);
    }
    throw EFOpenError(path);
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
    const std::string bytes = ReadFileBytes(path, budget);
    SplitLines(bytes, lines);
}

void WriteFileBytes(const std::string& path, const std::string& bytes, Links links)
{
    std::string keptAside;
    const platform::ReplaceResult result = links == Links::Follow ? platform::ReplaceFile(path, bytes, &keptAside)
                                                                  : platform::ReplaceFileOrLink(path, bytes);
    switch (result) {
    case platform::ReplaceResult::Ok:
        return;
    case platform::ReplaceResult::CannotCreate:
        if (!keptAside.empty())
            throw EFCreateError::KeptAside(path, keptAside);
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
