/*
 * Tests the file helpers on a posix file system. ReplaceFile and ReplaceFileWith either put the
 * whole new content at a path or leave the old file untouched. They keep its permission bits and
 * owner, write through links to existing files, and refuse dangling links and read-only files.
 * CreateNewFile only creates where nothing exists, and the readers take only regular files within
 * a byte budget. EntryCount after each operation shows that no temporary file was left beside the
 * target.
 */
#include "platform/FileSystem.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::Put;
using testsupport::Slurp;
using testsupport::TempDir;

// Counts a folder's entries, skipping "." and "..". The test looks only at the first two bytes, so
// a name such as ".a.tmp" is counted, but any name starting with ".." is not.
int EntryCount(const std::string& folder)
{
    int count = 0;
    DIR* dir = ::opendir(folder.c_str());
    while (dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.' || (entry->d_name[1] != '\0' && entry->d_name[1] != '.'))
            ++count;
    ::closedir(dir);
    return count;
}

using platform::ReadResult;
using platform::ReplaceResult;

TEST(ReplaceFile, CreatesAndReplacesWithoutLeavingTemporaries)
{
    TempDir dir;
    const std::string file = dir / "a.txt";
    ASSERT_EQ(platform::ReplaceFile(file, "one"), ReplaceResult::Ok);
    // The embedded NUL shows that the full length of 4 bytes is written, not just the bytes up to
    // the first zero.
    ASSERT_EQ(platform::ReplaceFile(file, std::string("t\0wo", 4)), ReplaceResult::Ok);
    EXPECT_EQ(Slurp(file), std::string("t\0wo", 4));
    ASSERT_EQ(platform::ReplaceFile(file, ""), ReplaceResult::Ok);
    EXPECT_EQ(Slurp(file), "");
    // One entry left means the replacement left no temporary behind.
    EXPECT_EQ(EntryCount(dir.path()), 1);
}

TEST(ReplaceFileWith, WritesThePiecesOrNothingWhenTheMakingStops)
{
    TempDir dir;
    const std::string file = dir / "a.pdf";
    Put(file, "old");
    // Builds a producer that writes two pieces and then reports finish. With finish false it has
    // written everything yet still fails, and the new content must be discarded.
    const auto pieces = [](bool finish) {
        return [finish](const platform::ContentWrite& write) { return write("one ") && write("two") && finish; };
    };
    EXPECT_EQ(platform::ReplaceFileWith(file, pieces(false)), ReplaceResult::WriteFailed);
    EXPECT_EQ(Slurp(file), "old");
    EXPECT_EQ(EntryCount(dir.path()), 1);
    EXPECT_EQ(platform::ReplaceFileWith(file, pieces(true)), ReplaceResult::Ok);
    EXPECT_EQ(Slurp(file), "one two");
    EXPECT_EQ(EntryCount(dir.path()), 1);
    // A file that cannot be made is known before anything is made.
    bool made = false;
    // CannotCreate is returned before the producer is called, so made stays false.
    EXPECT_EQ(platform::ReplaceFileWith(dir / "missing/a.pdf", [&](const platform::ContentWrite&) { return made = true; }),
              ReplaceResult::CannotCreate);
    EXPECT_FALSE(made);
}

TEST(ReplaceFile, KeepsPermissionBitsAndFollowsSymbolicLinks)
{
    TempDir dir;
    const std::string target = dir / "target.txt";
    Put(target, "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(::symlink("target.txt", (dir / "link.txt").c_str()), 0);

    // Writing through the link changes the target, leaves the link a link, and keeps mode 0640.
    ASSERT_EQ(platform::ReplaceFile(dir / "link.txt", "new"), ReplaceResult::Ok);
    EXPECT_EQ(Slurp(target), "new");
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReplaceFile, AnAdministratorsSaveKeepsTheOwner)
{
    // Only root can make a file that another id owns, so other users skip this test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can save a file that another user owns";
    TempDir dir;
    const std::string file = dir / "user.txt";
    Put(file, "old");
    // The file is given to another user and group id, and replacing it must not hand it to the
    // saving process.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(platform::ReplaceFile(file, "new"), ReplaceResult::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

TEST(ReplaceFile, MissingFolderOrFolderNameCannotBeCreated)
{
    TempDir dir;
    EXPECT_EQ(platform::ReplaceFile(dir / "missing/a.txt", "x"), ReplaceResult::CannotCreate);
    ::mkdir((dir / "sub").c_str(), 0755);
    // A path naming a folder, and the empty path, both give CannotCreate.
    EXPECT_EQ(platform::ReplaceFile(dir / "sub", "x"), ReplaceResult::CannotCreate);
    EXPECT_EQ(platform::ReplaceFile("", "x"), ReplaceResult::CannotCreate);
}

TEST(ReplaceFile, ShortWriteLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string file = dir / "prices.txt";
    Put(file, "Acme,100\r\n");
    const std::string big(64 * 1024, 'x');

    // A file size limit makes the disk take fewer bytes than written, as a full disk would.
    const pid_t child = ::fork();
    if (child == 0) {
        // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of ending the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(platform::ReplaceFile(file, big) == ReplaceResult::WriteFailed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // After the failed write the old bytes remain and no temporary is left.
    EXPECT_EQ(Slurp(file), "Acme,100\r\n");
    EXPECT_EQ(EntryCount(dir.path()), 1);
}

// A new file never goes over anything at its name, follows no link there, and
// takes the bits of the file it is modelled on whatever the mask; one that
// cannot be written whole does not stay.
TEST(CreateNewFile, OnlyWhereNothingIsAndWithTheModelsBits)
{
    TempDir dir;
    const std::string model = dir / "model.txt";
    Put(model, "model");
    ::chmod(model.c_str(), 0600);
    // A zero mask would let any mode through, so 0600 on the copy can only come from the model.
    // The old mask is restored right after.
    const mode_t mask = ::umask(0);
    EXPECT_EQ(platform::CreateNewFile(dir / "copy.txt", "copy", model), platform::CreateResult::Ok);
    ::umask(mask);
    EXPECT_EQ(Slurp(dir / "copy.txt"), "copy");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "copy.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(platform::CreateNewFile(dir / "copy.txt", "again", model), platform::CreateResult::Exists);
    EXPECT_EQ(Slurp(dir / "copy.txt"), "copy");
    ASSERT_EQ(::symlink("target.txt", (dir / "link.txt").c_str()), 0);
    // A link whose target is missing counts as existing, and nothing is created through it.
    EXPECT_EQ(platform::CreateNewFile(dir / "link.txt", "through", model), platform::CreateResult::Exists);
    EXPECT_FALSE(platform::NamesAnything(dir / "target.txt"));
    EXPECT_EQ(platform::CreateNewFile(dir / "missing/a.txt", "x", model), platform::CreateResult::CannotCreate);

    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(platform::CreateNewFile(dir / "big.txt", std::string(64 * 1024, 'x'), model)
                        == platform::CreateResult::WriteFailed
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The partly written file does not remain.
    EXPECT_FALSE(platform::NamesAnything(dir / "big.txt"));
}

TEST(FileSystem, RegularFilesOnly)
{
    TempDir dir;
    Put(dir / "f", "x");
    std::string contents = "untouched";
    EXPECT_TRUE(platform::IsRegularFile(dir / "f"));
    EXPECT_FALSE(platform::IsRegularFile(dir.path()));
    EXPECT_FALSE(platform::IsRegularFile(dir / "none"));
    EXPECT_FALSE(platform::IsRegularFile(""));
    // Reading a folder or a missing path gives CannotOpen and leaves contents as it was.
    EXPECT_EQ(platform::ReadWholeFile(dir.path(), contents, 100), ReadResult::CannotOpen);
    EXPECT_EQ(platform::ReadWholeFile(dir / "none", contents, 100), ReadResult::CannotOpen);
    EXPECT_EQ(contents, "untouched");
    EXPECT_EQ(platform::ReadWholeFile(dir / "f", contents, 100), ReadResult::Ok);
    EXPECT_EQ(contents, "x");
}

TEST(ReplaceFile, NeverCreatesThroughADanglingLink)
{
    TempDir dir;
    testsupport::MakeFolder(dir / "cat");
    testsupport::MakeFolder(dir / "outside");
    // One link points outside the folder to a missing file and the other points at itself. Both
    // must stay links, and nothing may appear outside.
    ASSERT_EQ(::symlink("../outside/planted.txt", (dir / "cat/dangling.txt").c_str()), 0);
    ASSERT_EQ(::symlink("loop.txt", (dir / "cat/loop.txt").c_str()), 0);

    for (const char* name : {"cat/dangling.txt", "cat/loop.txt"}) {
        EXPECT_EQ(platform::ReplaceFile(dir / name, "x"), ReplaceResult::CannotCreate) << name;
        struct stat st {};
        ASSERT_EQ(::lstat((dir / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }
    EXPECT_FALSE(platform::NamesAnything(dir / "outside/planted.txt"));
    EXPECT_EQ(EntryCount(dir / "cat"), 2);
    EXPECT_EQ(EntryCount(dir / "outside"), 0);
}

// Only the owner's write bit counts: the folder being writable, or the
// process being an administrator, does not make a read-only file writable.
TEST(ReplaceFile, ReadOnlyFilesStayAsTheyAre)
{
    TempDir dir;
    // Each mode is owner read-only, some with group or other write bits. Each is refused both
    // directly and through a link, and the count of two is the file plus the link.
    for (const mode_t mode : {0444, 0464, 0466}) {
        const std::string file = dir / "prices.txt";
        Put(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        EXPECT_EQ(platform::ReplaceFile(file, "new"), ReplaceResult::CannotCreate) << std::oct << mode;
        ASSERT_EQ(::symlink("prices.txt", (dir / "link.txt").c_str()), 0);
        EXPECT_EQ(platform::ReplaceFile(dir / "link.txt", "new"), ReplaceResult::CannotCreate) << std::oct << mode;
        EXPECT_EQ(Slurp(file), "old");
        EXPECT_EQ(EntryCount(dir.path()), 2);
        ::unlink((dir / "link.txt").c_str());
        ::unlink(file.c_str());
    }
}

// One row of the read table: how to make the path, the byte budget, the expected result and, for
// Ok, the expected contents.
struct ReadCase {
    const char* name;
    std::function<std::string(const TempDir&)> make; // gives the path to read
    // The most bytes the read may take. A file of exactly this size is still Ok: "abc" with 3
    // passes, while "abcd" with 3 is TooLarge.
    std::size_t budget;
    ReadResult result;
    std::string contents; // what an Ok read gives
};

// Lets gtest print a failing row by its name instead of its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadWholeFileTable : public ::testing::TestWithParam<ReadCase> {};

// A FIFO or a device must come back at once without being read (a hang here
// is caught by the test's timeout); the budget holds even where the size the
// file reports is no guide.
TEST_P(ReadWholeFileTable, ReadsOnlyRegularFilesWithinTheBudget)
{
    const ReadCase& c = GetParam();
    TempDir dir;
    const std::string path = c.make(dir);
    std::string contents = "untouched";
    platform::FileIdentity identity;
    // The identity is filled in only when the read succeeds.
    EXPECT_EQ(platform::ReadWholeFile(path, contents, c.budget, &identity), c.result);
    EXPECT_EQ(contents, c.result == ReadResult::Ok ? c.contents : "untouched");
    EXPECT_EQ(identity.exists, c.result == ReadResult::Ok);
}

// The reader of a file that may be missing gives the same, except Absent
// for a path that names no file, whether the path is opened relative to its
// open folder or by itself.
TEST_P(ReadWholeFileTable, ReadFileIfPresentTellsAbsenceByTheOpen)
{
    const ReadCase& c = GetParam();
    TempDir dir;
    const std::string path = c.make(dir);
    // Every CannotOpen row is expected as Absent here, including the folder and the path through a
    // file.
    const ReadResult expected = c.result == ReadResult::CannotOpen ? ReadResult::Absent : c.result;
    const platform::OpenFolder folder(dir.path());
    // The null entry selects a default OpenFolder, so the same path is read once relative to the
    // open folder and once by itself.
    for (const platform::OpenFolder* in : {&folder, static_cast<const platform::OpenFolder*>(nullptr)}) {
        SCOPED_TRACE(in != nullptr ? "in its folder" : "by its path");
        const platform::OpenFolder none;
        std::string contents = "untouched";
        platform::FileIdentity identity;
        EXPECT_EQ(platform::ReadFileIfPresent(in != nullptr ? *in : none, path, contents, c.budget, &identity),
                  expected);
        EXPECT_EQ(contents, c.result == ReadResult::Ok ? c.contents : "untouched");
        EXPECT_EQ(identity.exists, c.result == ReadResult::Ok);
        if (c.result == ReadResult::Ok) {
            // On success the identity equals what IdentityOf reports for the same path.
            EXPECT_EQ(identity, platform::IdentityOf(path));
        }
        ReadResult opened = ReadResult::Ok;
        const int fd = platform::OpenFileIfPresent(in != nullptr ? *in : none, path, opened);
        // Opening applies no budget, so TooLarge rows open Ok. Otherwise the open gives the read's
        // result, and a descriptor comes back only on Ok.
        EXPECT_EQ(opened, c.result == ReadResult::TooLarge ? ReadResult::Ok : expected);
        EXPECT_EQ(fd >= 0, opened == ReadResult::Ok);
        if (fd >= 0)
            ::close(fd);
    }
    // NameOf gives a name only for a direct child of the open folder, and not for deeper or
    // outside paths.
    EXPECT_NE(folder.NameOf(dir / "f"), nullptr);
    EXPECT_EQ(folder.NameOf(dir / "sub/f"), nullptr);
    EXPECT_EQ(folder.NameOf("/elsewhere/f"), nullptr);
}

std::string Written(const TempDir& dir, const std::string& bytes)
{
    Put(dir / "f", bytes);
    return dir / "f";
}

std::string Linked(const TempDir& dir, const char* target)
{
    ::symlink(target, (dir / "link").c_str());
    return dir / "link";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadWholeFileTable,
    ::testing::Values(
        ReadCase {"WithinBudget", [](const TempDir& d) { return Written(d, "abc"); }, 3, ReadResult::Ok, "abc"},
        ReadCase {"EmptyWithNoBudget", [](const TempDir& d) { return Written(d, ""); }, 0, ReadResult::Ok, ""},
        ReadCase {"OneByteOverBudget", [](const TempDir& d) { return Written(d, "abcd"); }, 3, ReadResult::TooLarge,
                  ""},
        ReadCase {"SizeUnknownUntilRead", [](const TempDir&) { return std::string("/proc/self/status"); }, 16,
                  ReadResult::TooLarge, ""},
        ReadCase {"FifoWithoutWriter",
                  [](const TempDir& d) {
                      // With no writer, reading this FIFO could wait forever, so it must be
                      // reported as NotRegular.
                      testsupport::MakeFifo(d / "fifo");
                      return d / "fifo";
                  },
                  100, ReadResult::NotRegular, ""},
        ReadCase {"LinkToDevZero", [](const TempDir& d) { return Linked(d, "/dev/zero"); }, 100,
                  ReadResult::NotRegular, ""},
        ReadCase {"DanglingLink", [](const TempDir& d) { return Linked(d, "none"); }, 100, ReadResult::CannotOpen, ""},
        ReadCase {"Missing", [](const TempDir& d) { return d / "none"; }, 100, ReadResult::CannotOpen, ""},
        ReadCase {"InAFileNotAFolder", [](const TempDir& d) { return Written(d, "x") + "/f"; }, 100,
                  ReadResult::CannotOpen, ""},
        ReadCase {"Folder", [](const TempDir& d) { return d.path(); }, 100, ReadResult::CannotOpen, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
