/*
 * Builds the messages of the catalog's exception types. Adds helpers that attach a file to an
 * error, form a report's second line from the file, line and detail, end a message with a period,
 * and turn the program's path into a window title.
 */
#include "Errors.h"

#include "platform/Paths.h"

#include <cstdio>
#include <string_view>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace catalog {

EFOpenError::EFOpenError(const std::string& path) : Exception("Cannot open file " + path) {}

EFOpenError::EFOpenError(const std::string& path, const std::string& why)
    : Exception("Cannot open file " + path + ": " + why) {}

EFOpenRefused EFOpenRefused::NotRegular(const std::string& path)
{
    return EFOpenRefused(path, "not a regular file");
}

EFOpenRefused EFOpenRefused::TooLarge(const std::string& path, std::size_t budget)
{
    constexpr std::size_t MiB = 1024 * 1024;
    // A whole number of mebibytes is shown in MiB, so 8388608 gives "8 MiB", and any other budget
    // in bytes, so 1000 gives "1000 bytes".
    const std::string size = budget % MiB == 0 ? std::to_string(budget / MiB) + " MiB"
                                               : std::to_string(budget) + " bytes";
    return EFOpenRefused(path, "larger than " + size);
}

EFCreateError::EFCreateError(const std::string& path) : Exception("Cannot create file " + path) {}

EFCreateError::EFCreateError(Text text) : Exception(text.message) {}

EFCreateError EFCreateError::KeptAside(const std::string& path, const std::string& aside)
{
    return EFCreateError(Text {"Cannot create file " + path + "; its previous contents are in " + aside});
}

EWriteError::EWriteError() : Exception("Stream write error") {}

// Builds the message through the plain constructor, then records path as the error's file.
EWriteError::EWriteError(const std::string& path) : EWriteError()
{
    SetFile(path);
}

EStringListError::EStringListError(long long index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")") {}

EConvertError EConvertError::NotAFloat(const std::string& text)
{
    return EConvertError("'" + text + "' is not a valid floating point value");
}

EConvertError EConvertError::NotAnInteger(const std::string& text)
{
    return EConvertError("'" + text + "' is not a valid integer value");
}

EInvalidOperation::EInvalidOperation() : Exception("Text exceeds memo capacity") {}

EJPEG::EJPEG(int code) : Exception("JPEG error #" + std::to_string(code)), code_(code) {}

namespace {

std::string Mebibytes(unsigned long long bytes)
{
    // Rounds up to whole mebibytes, so 1 byte or 1048576 bytes give 1, 1048577 gives 2 and 0 gives
    // 0.
    return std::to_string((bytes + (1ULL << 20) - 1) >> 20);
}

} // namespace

// Carries libjpeg's out-of-memory code, so code that checks the JPEG error code sees this as
// running out of memory.
EPictureTooLarge::EPictureTooLarge(const std::string& path, unsigned long long neededBytes,
                                   unsigned long long budgetBytes)
    : EJPEG(JERR_OUT_OF_MEMORY,
            "Picture " + path + " needs " + Mebibytes(neededBytes) + " MiB to decode, more than "
                + Mebibytes(budgetBytes) + " MiB")
{
}

EZeroDivide::EZeroDivide() : Exception("Division by zero") {}

EOverflow::EOverflow() : Exception("Floating point overflow") {}

void AttachFile(std::exception& error, const std::string& path)
{
    // Only the program's own exceptions take a file. One already set is kept, an empty path is
    // skipped, and a message that already names the path gets no file, so the path is not shown
    // twice.
    auto* own = dynamic_cast<Exception*>(&error);
    if (own == nullptr || !own->File().empty() || path.empty())
        return;
    if (std::string_view(own->what()).find(path) != std::string_view::npos)
        return;
    own->SetFile(path);
}

std::string SecondLine(const Exception& error)
{
    if (error.File().empty())
        return {};
    std::string line = error.File();
    if (error.Line() > 0)
        line += ", line " + std::to_string(error.Line());
    if (!error.Detail().empty())
        line += ": " + error.Detail();
    return line;
}

std::string ReportText(const std::string& message)
{
    // A period is added when the last byte is above '.', such as a letter, a digit or a byte of
    // 0x80 and up; a message ending in '.', ',', '!' or ')' is left as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string ApplicationTitle(const std::string& programPath)
{
    std::string name = platform::BaseName(programPath);
    // The text from the last dot on is dropped unless the dot is the first character, so ".x"
    // stays whole. Then the first letter is upper-cased and the rest lower-cased, so a base name
    // "CATALOG.EXE" gives "Catalog".
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    // ASCII only: the result must not depend on the user's locale.
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
    return name;
}

} // namespace catalog
