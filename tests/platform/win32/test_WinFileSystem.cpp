/*
 * Exercises the Windows file layer on real files, each test in a fresh temporary folder: replacing
 * and creating files, reading within a byte budget, opening only regular files, and the identity
 * used to notice rewrites. Each test makes its files with the raw helpers from WinTestFiles.h,
 * calls the platform function, then checks the result code and also the bytes and names left on
 * disk through those same raw helpers. A failure in the code under test therefore cannot hide
 * itself. Extra handles opened with chosen sharing modes act as another program holding the file,
 * and in one test a second thread releases its handle so the replace has to wait.
 */
#include "platform/FileSystem.h"

#include "WinTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <io.h>
#include <thread>

namespace {

using platform::ReadResult;
using platform::ReplaceResult;
using wintest::Names;
using wintest::Put;
using wintest::Slurp;
using wintest::TempFolder;
using wintest::Wide;

// Every sharing flag, so a handle opened with it lets others read, write, delete or rename the
// file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens path for reading with the given sharing, as another program would; INVALID_HANDLE_VALUE
// means it did not open, and otherwise the caller must close the handle.
HANDLE OpenShared(const std::string& path, DWORD share)
{
    return ::CreateFileW(Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

TEST(WinReplaceFile, CreatesAndReplacesWithoutLeavingTemporaries)
{
    TempFolder dir;
    // A name beyond ASCII checks the UTF-8 to UTF-16 boundary on the way.
    const std::string file = dir / "Pr\xC3\xBC" "fliste \xE2\x82\xAC.tek";
    // Each replace is checked against the bytes read back raw: an embedded zero and CR LF must
    // survive untranslated, and an empty string must leave an empty file, not the "<missing>" that
    // Slurp gives for no file.
    ASSERT_EQ(platform::ReplaceFile(file, "one"), ReplaceResult::Ok);
    EXPECT_EQ(Slurp(file), "one");
    ASSERT_EQ(platform::ReplaceFile(file, std::string("t\0wo\r\n", 6)), ReplaceResult::Ok);
    EXPECT_EQ(Slurp(file), std::string("t\0wo\r\n", 6));
    ASSERT_EQ(platform::ReplaceFile(file, ""), ReplaceResult::Ok);
    EXPECT_EQ(Slurp(file), "");
    // A forward slash separates as well as a backslash.
    ASSERT_EQ(platform::ReplaceFile(dir.path() + "/forward.tek", "x"), ReplaceResult::Ok);
    ASSERT_EQ(platform::ReplaceFile(dir.path() + "/forward.tek", "y"), ReplaceResult::Ok);
    EXPECT_EQ(Slurp(dir / "forward.tek"), "y");
    // The sorted listing holds exactly the two saved names, which shows that none of the five
    // replaces left a temporary file behind.
    std::vector<std::string> names = Names(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Pr\xC3\xBC" "fliste \xE2\x82\xAC.tek", "forward.tek"}));
}

TEST(WinReplaceFile, WhatCannotBeReplacedStaysAsItWas)
{
    TempFolder dir;
    const std::string readOnly = dir / "read-only.tek";
    ASSERT_TRUE(Put(readOnly, "old"));
    ASSERT_TRUE(::SetFileAttributesW(Wide(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(::CreateDirectoryW(Wide(dir / "folder").c_str(), nullptr));

    // A read-only file, a folder, a file in a missing folder, a device name, a name ending in a
    // separator and an empty path must all give CannotCreate.
    for (const std::string& path : {readOnly, dir / "folder", dir / "missing\\a.tek", std::string("NUL"),
                                    dir / "trailing\\", std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::ReplaceFile(path, "new"), ReplaceResult::CannotCreate);
    }
    // The read-only file keeps its bytes and its attribute, so a failed replace neither overwrote
    // it nor cleared the flag.
    EXPECT_EQ(Slurp(readOnly), "old");
    EXPECT_EQ(::GetFileAttributesW(Wide(readOnly).c_str()) & FILE_ATTRIBUTE_READONLY,
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // Only the two entries made above remain, so no failed attempt left a temporary file.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"folder", "read-only.tek"}));
}

TEST(WinReplaceFile, ReplacesAFileThatAnotherProgramHasOpenWithSharing)
{
    TempFolder dir;
    const std::string file = dir / "prices.tek";
    ASSERT_TRUE(Put(file, "Acme,100\r\n"));
    // This handle also shares delete, so the replace may move a new file into place while the
    // handle stays open.
    const HANDLE other = OpenShared(file, kShareAll);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    EXPECT_EQ(platform::ReplaceFile(file, "Acme,120\r\n"), ReplaceResult::Ok);
    EXPECT_EQ(Slurp(file), "Acme,120\r\n");
    // The other program goes on reading the file it opened.
    EXPECT_EQ(wintest::ReadRest(other), "Acme,100\r\n");
    ::CloseHandle(other);
    // Once the other handle is closed, only the one name is left.
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"prices.tek"});
}

TEST(WinReplaceFile, AFileOpenWithoutDeleteSharingIsLeftWhole)
{
    TempFolder dir;
    const std::string file = dir / "prices.tek";
    ASSERT_TRUE(Put(file, "Acme,100\r\n"));
    // Without FILE_SHARE_DELETE the file cannot be renamed or deleted while this handle is open,
    // so the replace must fail.
    const HANDLE other = OpenShared(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    EXPECT_EQ(platform::ReplaceFile(file, "Acme,120\r\n"), ReplaceResult::CannotCreate);
    ::CloseHandle(other);
    // The old bytes are still there and no temporary file remains beside them.
    EXPECT_EQ(Slurp(file), "Acme,100\r\n");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"prices.tek"});
}

// A scanner or a sync client that holds the file for a moment, without any
// sharing: the replace waits for it rather than fail.
TEST(WinReplaceFile, WaitsForAFileHeldForAMoment)
{
    TempFolder dir;
    const std::string file = dir / "prices.tek";
    ASSERT_TRUE(Put(file, "Acme,100\r\n"));
    // Share mode 0 means no one else can open the file at all until the thread closes this handle,
    // about 100 ms later.
    const HANDLE other = OpenShared(file, 0);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::CloseHandle(other);
    });

    // The file is still held when this call starts, so it can only return Ok by retrying until the
    // thread has closed the handle; join makes sure the handle is closed before the checks.
    const ReplaceResult result = platform::ReplaceFile(file, "Acme,120\r\n");
    release.join();
    EXPECT_EQ(result, ReplaceResult::Ok);
    EXPECT_EQ(Slurp(file), "Acme,120\r\n");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"prices.tek"});
}

// A file whose path just fits MAX_PATH opens everywhere; the temporary file's
// longer name beside it must not make it impossible to save.
TEST(WinReplaceFile, SavesAFileWhosePathNearlyFillsMaxPath)
{
    TempFolder dir;
    const std::string name = "prices.tek";
    // fill makes the whole path exactly 255 characters: the temp folder path, two backslashes,
    // fill letters and the 10-character name. With a 40-character temp folder, fill is 255 - 40 -
    // 2 - 10 = 203.
    const std::size_t fill = 255 - dir.path().size() - 2 - name.size();
    // Catches the unsigned subtraction wrapping when the temp path is long, and keeps the folder
    // name under the 255-character limit for one name.
    ASSERT_LT(fill, 250u);
    const std::string folder = dir / std::string(fill, 'f');
    ASSERT_TRUE(::CreateDirectoryW(Wide(folder).c_str(), nullptr));
    const std::string file = folder + "\\" + name;
    ASSERT_EQ(file.size(), 255u);
    ASSERT_TRUE(Put(file, "Acme,100\r\n"));

    EXPECT_EQ(platform::ReplaceFile(file, "Acme,120\r\n"), ReplaceResult::Ok);
    EXPECT_EQ(Slurp(file), "Acme,120\r\n");
    // Only the saved file is in the long folder, so no temporary file was left behind.
    EXPECT_EQ(Names(folder), std::vector<std::string>{name});
}

// A new file goes only where nothing is; what is there stays as it was.
TEST(WinCreateNewFile, OnlyWhereNothingIs)
{
    TempFolder dir;
    const std::string model = dir / "model.txt";
    ASSERT_TRUE(Put(model, "model"));
    const std::string copy = dir / "Pr\xC3\xBC" "fliste.conflict.txt";
    // A second call on the same name reports Exists and keeps the first bytes.
    EXPECT_EQ(platform::CreateNewFile(copy, "copy", model), platform::CreateResult::Ok);
    EXPECT_EQ(Slurp(copy), "copy");
    EXPECT_EQ(platform::CreateNewFile(copy, "again", model), platform::CreateResult::Exists);
    EXPECT_EQ(Slurp(copy), "copy");
    // A missing folder, a device name and an empty path give CannotCreate, not Exists.
    for (const std::string& path : {dir / "missing\\a.txt", std::string("NUL"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::CreateNewFile(path, "x", model), platform::CreateResult::CannotCreate);
    }
}

TEST(WinReadWholeFile, KeepsToTheBudget)
{
    TempFolder dir;
    const std::string file = dir / "list.tek";
    ASSERT_TRUE(Put(file, "0123456789"));
    struct Case {
        std::size_t budget;
        ReadResult result;
        std::string contents;
    };
    // The budget is inclusive: the 10-byte file reads with a budget of 10 but not 9, and on
    // TooLarge the output string keeps its earlier contents.
    for (const Case& c : {Case {10, ReadResult::Ok, "0123456789"}, Case {100, ReadResult::Ok, "0123456789"},
                          Case {9, ReadResult::TooLarge, "untouched"}, Case {0, ReadResult::TooLarge, "untouched"}}) {
        SCOPED_TRACE(c.budget);
        std::string contents = "untouched";
        platform::FileIdentity identity;
        EXPECT_EQ(platform::ReadWholeFile(file, contents, c.budget, &identity), c.result);
        EXPECT_EQ(contents, c.contents);
        // The identity is checked only on success, where it must match what IdentityOf reports for
        // the same file.
        if (c.result == ReadResult::Ok) {
            EXPECT_EQ(identity, platform::IdentityOf(file));
        }
    }
}

TEST(WinOpenRegularFile, OpensOnlyRegularFiles)
{
    TempFolder dir;
    ASSERT_TRUE(Put(dir / "f.tek", "abc"));
    ASSERT_TRUE(::CreateDirectoryW(Wide(dir / "folder").c_str(), nullptr));
    struct Case {
        std::string path;
        ReadResult result;
        bool regular, nonFolder, anything;
    };
    // A folder cannot be opened yet still NamesAnything; NUL is something that is not a folder,
    // but it is NotRegular; a missing file is none of the three.
    for (const Case& c : {
             Case {dir / "f.tek", ReadResult::Ok, true, true, true},
             Case {dir / "folder", ReadResult::CannotOpen, false, false, true},
             Case {dir / "missing.tek", ReadResult::CannotOpen, false, false, false},
             Case {"NUL", ReadResult::NotRegular, false, true, true},
         }) {
        SCOPED_TRACE(c.path);
        ReadResult result = ReadResult::Ok;
        platform::FileIdentity identity;
        const int fd = platform::OpenRegularFile(c.path, result, &identity);
        EXPECT_EQ(result, c.result);
        // A descriptor is non-negative exactly when the result is Ok.
        EXPECT_EQ(fd >= 0, c.result == ReadResult::Ok);
        if (fd >= 0) {
            EXPECT_EQ(identity.size, 3);
            // Callers read it through the C library.
            std::FILE* stream = ::fdopen(fd, "rb");
            ASSERT_NE(stream, nullptr);
            char bytes[8] = {};
            EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, stream), 3u);
            // bytes starts as eight zeros, so after three bytes are read it is still
            // zero-terminated for the string comparison.
            EXPECT_STREQ(bytes, "abc");
            std::fclose(stream);
        }
        EXPECT_EQ(platform::IsRegularFile(c.path), c.regular);
        EXPECT_EQ(platform::IsExistingNonFolder(c.path), c.nonFolder);
        EXPECT_EQ(platform::NamesAnything(c.path), c.anything);
    }
}

// A file that may be missing: Absent exactly where nothing that counts as a
// file is there (nothing, a folder); a device name is still refused unopened.
TEST(WinOpenFileIfPresent, AbsentOnlyWhereThereIsNoFile)
{
    TempFolder dir;
    ASSERT_TRUE(Put(dir / "f.tek", "abc"));
    ASSERT_TRUE(::CreateDirectoryW(Wide(dir / "folder").c_str(), nullptr));
    const platform::OpenFolder folder(dir.path());
    for (const auto& [path, expected] : {std::pair {dir / "f.tek", ReadResult::Ok},
                                         std::pair {dir / "folder", ReadResult::Absent},
                                         std::pair {dir / "missing.tek", ReadResult::Absent},
                                         std::pair {std::string("NUL"), ReadResult::NotRegular}}) {
        SCOPED_TRACE(path);
        ReadResult result = ReadResult::Ok;
        platform::FileIdentity identity;
        // Unlike OpenRegularFile, a folder here gives Absent rather than CannotOpen, while NUL
        // stays NotRegular.
        const int fd = platform::OpenFileIfPresent(folder, path, result, &identity);
        EXPECT_EQ(result, expected);
        EXPECT_EQ(fd >= 0, expected == ReadResult::Ok);
        if (fd >= 0) {
            // No stream is made from this descriptor, so it is closed with the C runtime's _close.
            EXPECT_EQ(identity, platform::IdentityOf(path));
            ::_close(fd);
        }
        std::string contents = "untouched";
        // The read variant gives the same result for each path and writes contents only on Ok.
        EXPECT_EQ(platform::ReadFileIfPresent(folder, path, contents, 100), expected);
        EXPECT_EQ(contents, expected == ReadResult::Ok ? "abc" : "untouched");
    }
}

TEST(WinFileIdentity, ChangesWhenTheFileIsRewritten)
{
    TempFolder dir;
    const std::string file = dir / "list.tek";
    // Before the file is written, IdentityOf reports that it does not exist.
    EXPECT_FALSE(platform::IdentityOf(file).exists);
    ASSERT_EQ(platform::ReplaceFile(file, "Acme,100"), ReplaceResult::Ok);
    const platform::FileIdentity before = platform::IdentityOf(file);
    EXPECT_TRUE(before.exists);
    EXPECT_EQ(before.size, 8);
    EXPECT_NE(before.modifiedNs, 0);
    // Asking twice with no change in between gives equal identities.
    EXPECT_EQ(platform::IdentityOf(file), before);

    // The same size, so only the file itself or its time can tell.
    ASSERT_EQ(platform::ReplaceFile(file, "Acme,120"), ReplaceResult::Ok);
    EXPECT_NE(platform::IdentityOf(file), before);
}

} // namespace
