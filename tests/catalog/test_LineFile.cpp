/*
 * Checks how ReadLineFile splits a file's bytes into lines and how WriteLineFile writes them back
 * with CRLF endings. It also checks how failures to open, create or write are reported. A
 * successful read replaces the list's old contents, while a failed read leaves the list as it was.
 * A write that the disk cannot take must throw and leave the earlier file unchanged.
 */
#include "catalog/Errors.h"
#include "catalog/LineFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

using catalog::TextList;
using testsupport::Put;
using testsupport::Slurp;
using testsupport::TempDir;

namespace {

// One table row: the file's bytes and the lines that reading them must give.
struct ReadCase {
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.bytes); }

class ReadLineFileTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLineFileTable, SplitsLines)
{
    TempDir dir;
    Put(dir / "f.txt", GetParam().bytes);
    // The list starts with a line of its own, so every case also shows that reading replaces the
    // list instead of appending to it.
    TextList lines {"old"};
    catalog::ReadLineFile(dir / "f.txt", lines, catalog::kComponentListBudget);
    EXPECT_EQ(lines.Items(), GetParam().lines);
}

// A lone CR or LF ends a line just as CRLF does, so LF then CR, and CR then CRLF, each leave an
// empty line between. A final line ending adds no empty line. A NUL byte ends the reading, and
// everything after it is dropped. A leading UTF-8 byte-order mark stays part of the first line.
INSTANTIATE_TEST_SUITE_P(Bytes, ReadLineFileTable, ::testing::Values(
    ReadCase {"a\r\nb", {"a", "b"}},
    ReadCase {"a\nb", {"a", "b"}},
    ReadCase {"a\rb", {"a", "b"}},
    ReadCase {"a\n\rb", {"a", "", "b"}},
    ReadCase {"a\r\r\nb", {"a", "", "b"}},
    ReadCase {"a\r\n", {"a"}},
    ReadCase {"\r\n", {""}},
    ReadCase {"", {}},
    ReadCase {std::string("a\0b\r\nc", 6), {"a"}},
    ReadCase {"\xef\xbb\xbfTitle,X\r\n", {"\xef\xbb\xbfTitle,X"}}));

TEST(LineFile, WritesCrLfAfterEveryLine)
{
    TempDir dir;
    catalog::WriteLineFile(dir / "f.txt", TextList {"a", "b"});
    // The last line gets its CRLF too, and an empty list writes an empty file.
    EXPECT_EQ(Slurp(dir / "f.txt"), "a\r\nb\r\n");
    catalog::WriteLineFile(dir / "f.txt", TextList {});
    EXPECT_EQ(Slurp(dir / "f.txt"), "");
}

TEST(LineFile, FailuresNameThePathAsGiven)
{
    TempDir dir;
    TextList lines {"kept"};
    try {
        catalog::ReadLineFile(dir / "none.txt", lines, catalog::kComponentListBudget);
        FAIL();
    } catch (const catalog::EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + (dir / "none.txt"));
    }
    // A folder is refused like a missing file, and neither failed read touches the list.
    EXPECT_THROW(catalog::ReadLineFile(dir.path(), lines, catalog::kComponentListBudget), catalog::EFOpenError);
    EXPECT_EQ(lines.Items(), std::vector<std::string>({"kept"}));

    try {
        // No Prices folder exists here, so creating the file fails; the message carries the path
        // exactly as it was passed.
        catalog::WriteLineFile(dir / "Prices/x.txt", lines);
        FAIL();
    } catch (const catalog::EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + (dir / "Prices/x.txt"));
    }
}

} // namespace

// A full disk, by a file size limit in a child process.
#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(LineFile, AWriteTheDiskCannotTakeFailsAndKeepsTheOldFile)
{
    TempDir dir;
    const std::string file = dir / "prices.txt";
    Put(file, "Acme,100\r\n");
    TextList many;
    // 2000 lines of 31 bytes each, CRLF included, make 62000 bytes, far past the 4096-byte limit.
    for (int i = 0; i < 2000; ++i)
        many.Add("\"Bay Surplus\",\"1,250.00\",used");

    // A file size limit makes the disk take fewer bytes than written, as a full disk would.
    const pid_t child = ::fork();
    if (child == 0) {
        // Ignoring SIGXFSZ makes an oversized write fail with an error instead of killing the
        // child. The exit code reports the outcome: 0 if EWriteError carried the expected message,
        // 2 for any other message, and 1 if nothing or something else was thrown.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            catalog::WriteLineFile(file, many);
        } catch (const catalog::EWriteError& e) {
            ::_exit(e.Message() == "Stream write error" ? 0 : 2);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The old bytes survive, so the failed write cannot have gone over the file in place.
    EXPECT_EQ(Slurp(file), "Acme,100\r\n");
}

} // namespace

#endif
