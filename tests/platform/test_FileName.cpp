// Which names the system takes as a file name: the rule says in advance what
// creating the file would say, so a name it refuses is never edited.
#include "platform/FileName.h"

#include "platform/Paths.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

struct Row {
    std::string name;
    bool can;
    std::string suffix = {};
};

std::vector<Row> PosixRows()
{
    return {
        {"7A26.txt", true},
        {"7A26?.txt", true},
        {"a<b>c:d\"e\\f|g*h.txt", true},
        {"CON.txt", true},
        {"7A26. .txt", true},
        {"trailing.", true},
        {"\xC3\xA9t\xC3\xA9.txt", true},
        {"\xFF\xFE.txt", true}, // bytes, not text
        {std::string(251, 'x') + ".txt", true}, // 255 bytes
        {std::string(252, 'x') + ".txt", false},
        {Repeat("\xC3\xA9", 125) + "a.txt", true}, // counted in bytes
        {Repeat("\xC3\xA9", 126) + ".txt", false},
        {std::string(300, 'x') + ".jpg", false},
        {"a/b.txt", false},
        {std::string("a\0b.txt", 7), false},
        {"", false},
        {".", false},
        {"..", false},
        // The suffix counts as part of the name.
        {std::string(251, 'x'), true, ".txt"},
        {std::string(252, 'x'), false, ".jpg"},
        {std::string(8 << 20, 'x'), false, ".txt"},
        {"a/", false, "txt"},
        {".", false, "."},
        {"", true, ".txt"},
    };
}

std::vector<Row> WindowsRows()
{
    return {
        {"7A26.txt", true},
        {"7A26. .txt", true}, // a dot or blank inside is kept
        {"\xC3\xA9t\xC3\xA9.txt", true},
        {std::string(251, 'x') + ".txt", true},
        {std::string(252, 'x') + ".txt", false},
        // Counted in UTF-16 units, not bytes: "é" is one unit of two bytes.
        {Repeat("\xC3\xA9", 251) + ".txt", true},
        {Repeat("\xC3\xA9", 252) + ".txt", false},
        {Repeat("\xF0\x9F\x98\x80", 125) + "a.txt", true}, // two units each
        {Repeat("\xF0\x9F\x98\x80", 126) + ".txt", false},
        {"7A26?.txt", false},
        {"a<b.txt", false},
        {"a>b.txt", false},
        {"a:b.txt", false},
        {"a\"b.txt", false},
        {"a/b.txt", false},
        {"a\\b.txt", false},
        {"a|b.txt", false},
        {"a*b.txt", false},
        {"a\tb.txt", false},
        {"a\x1F" "b.txt", false},
        {"trailing.", false},
        {"trailing ", false},
        {"CON.txt", false},
        {"con", false},
        {"Prn.txt", false},
        {"AUX.txt", false},
        {"nul.tar.txt", false},
        {"NUL .txt", false},
        {"COM1.txt", false},
        {"com9.jpg", false},
        {"LPT5.txt", false},
        {"COM\xC2\xB9.txt", false},
        {"LPT\xC2\xB3.txt", false},
        {"COM0.txt", true},
        {"COM10.txt", true},
        {"CONSOLE.txt", true},
        {"ACON.txt", true},
        {"", false},
        {".", false},
        {"..", false},
        {Repeat("\xE2\x82\xAC", 255), true}, // 765 bytes, 255 units
        {std::string(251, 'x'), true, ".txt"},
        {std::string(252, 'x'), false, ".jpg"},
        {std::string(8 << 20, 'x'), false, ".txt"},
        {"7A26", false, "?"},
        {"7A26.", true, ".txt"},
        {"CON", false, ".txt"},
        {".", false, "."},
    };
}

TEST(FileName, RuleOfThisSystem)
{
    const std::vector<Row> rows = platform::HostPathStyle == platform::PathStyle::Windows ? WindowsRows() : PosixRows();
    for (const Row& row : rows)
        EXPECT_EQ(platform::CanBeFileName(row.name, row.suffix), row.can)
            << '"' << row.name.substr(0, 300) << "\" + \"" << row.suffix << "\" (" << row.name.size() << " bytes)";
}

// The rule is not stricter than the file system: every name it takes can be
// created. Under Wine the folder is on a posix file system, which counts
// bytes, so names longer than 255 bytes are left out there.
TEST(FileName, TakenNamesCanBeCreated)
{
    const testsupport::TempDir dir;
    const std::vector<Row> rows = platform::HostPathStyle == platform::PathStyle::Windows ? WindowsRows() : PosixRows();
    for (const Row& row : rows) {
        if (!row.can || row.name.size() + row.suffix.size() > 255)
            continue;
        const std::string path = dir / (row.name + row.suffix);
        std::ofstream(testsupport::FsPath(path), std::ios::binary) << "x";
        EXPECT_EQ(testsupport::Slurp(path), "x") << '"' << row.name << row.suffix << '"';
    }
}

} // namespace
