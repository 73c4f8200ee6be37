// Line files: a whole file read into, or written from, a list of lines.
#pragma once

#include "TextList.h"

#include "platform/FileSystem.h"

#include <functional>
#include <string>
#include <string_view>

namespace catalog {

// Reads the bytes of the file at path. Throws EFOpenError("Cannot open file
// <path>") if it cannot be opened (missing, a folder, no access). With
// identity, also what the file was when read (for telling later changes).
std::string ReadFileBytes(const std::string& path);
std::string ReadFileBytes(const std::string& path, platform::FileIdentity& identity);

// Calls visit with each line of bytes, split as SplitLines does, until visit
// returns false.
void ForEachLine(std::string_view bytes, const std::function<bool(std::string_view line)>& visit);

// Splits bytes into lines: CR LF, a lone CR and a lone LF each end a line; a
// last line without a break is still a line; a break at the very end adds no
// empty line; the first NUL byte ends the text.
void SplitLines(const std::string& bytes, TextList& lines);

// Replaces the contents of lines by the lines of the file at path. Throws
// EFOpenError; lines keep their old contents then.
void ReadLineFile(const std::string& path, TextList& lines);

// Replaces the file at path by bytes, atomically: on any failure the old file
// stays whole. Throws EFCreateError("Cannot create file <path>") when the file
// cannot be created (missing folder, read-only file, no access) and
// EWriteError("Stream write error") when the data cannot all be written.
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Writes every line followed by CR LF with WriteFileBytes; no lines give an
// empty file.
void WriteLineFile(const std::string& path, const TextList& lines);

} // namespace catalog
