// Line files: a whole file read into, or written from, a list of lines.
#pragma once

#include "TextList.h"

#include "platform/FileSystem.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace catalog {

// Size budgets of the catalog's text files. Every catalog is outside input,
// so no file may make a program read without end; these are far beyond what
// a hand-written list, a description or a price list ever holds.
inline constexpr std::size_t kComponentListBudget = 16u << 20;
inline constexpr std::size_t kDescriptionBudget = 16u << 20;
inline constexpr std::size_t kPriceFileBudget = 16u << 20;

// Reads the bytes of the file at path, at most budget of them. Throws
// EFOpenError("Cannot open file <path>") if it cannot be opened (missing, a
// folder, no access), and EFOpenRefused when it is not a regular file or is
// larger than budget. With identity, also what the file was when read (for
// telling later changes).
std::string ReadFileBytes(const std::string& path, std::size_t budget);
std::string ReadFileBytes(const std::string& path, std::size_t budget, platform::FileIdentity& identity);

// ReadFileBytes for a file that may be missing, opened as
// platform::OpenFileIfPresent opens it (relative to folder where it is in
// it): nothing where the path names no file (nothing, a folder, a dangling
// link); the same errors otherwise.
std::optional<std::string> ReadFileBytesIfPresent(const platform::OpenFolder& folder, const std::string& path,
                                                  std::size_t budget, platform::FileIdentity& identity);

// Calls visit with each line of bytes, split as SplitLines does, until visit
// returns false.
void ForEachLine(std::string_view bytes, const std::function<bool(std::string_view line)>& visit);

// Splits bytes into lines: CR LF, a lone CR and a lone LF each end a line; a
// last line without a break is still a line; a break at the very end adds no
// empty line; the first NUL byte ends the text.
void SplitLines(const std::string& bytes, TextList& lines);

// Replaces the contents of lines by the lines of the file at path, read as
// ReadFileBytes does. Throws its errors; lines keep their old contents then.
void ReadLineFile(const std::string& path, TextList& lines, std::size_t budget);

// Replaces the file at path by bytes, atomically: on any failure the old file
// stays whole. Throws EFCreateError("Cannot create file <path>") when the file
// cannot be created (missing folder, read-only file, no access, a dangling
// link) and EWriteError("Stream write error") when the data cannot all be
// written. A symbolic link at path is followed to the file it names, which is
// replaced; with Links::Replace the link itself is replaced instead, and
// what it named stays as it was.
enum class Links { Follow, Replace };
void WriteFileBytes(const std::string& path, const std::string& bytes, Links links = Links::Follow);
// The same for a file that only its user may read (platform::ReplacePrivateFile).
void WritePrivateFileBytes(const std::string& path, const std::string& bytes);

// Writes every line followed by CR LF with WriteFileBytes; no lines give an
// empty file.
void WriteLineFile(const std::string& path, const TextList& lines);

} // namespace catalog
