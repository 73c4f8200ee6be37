/*
 * Checks WriteFileAssociation by writing a file type under HKEY_CURRENT_USER\Software\Classes and
 * reading it back two ways: as regedit exports it, and value by value through RegGetValueW. The
 * WinRegistry fixture runs only under Wine and deletes the test's own keys before and after each
 * test. Those keys are named after the running test, so no two tests share them. Association
 * builds the same open and edit verbs for every test, and Named fills the {extension} and {id}
 * marks in the expected export texts.
 */
#include "platform/FileAssociation.h"

#include "UnderWine.h"
#include "WinTestFiles.h"

#include <gtest/gtest.h>

namespace {

using platform::AssociationFailure;
using wintest::Narrow;
using wintest::Slurp;
using wintest::TempFolder;
using wintest::Wide;

// A type of each test's own: the real type's keys stay alone on a Windows
// machine, and the cases, which run at once as processes of their own, never
// write or delete each other's keys.
struct TestType {
    std::string extension;
    std::string id;
    std::wstring extensionKey;
    std::wstring idKey;
};

TestType TypeOfThisTest()
{
    // Must run while a test is active, since current_test_info gives null otherwise; for a test
    // named X the extension is ".TekTestX" and the id "PlugdexTestX.1".
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    TestType type;
    type.extension = ".TekTest" + test;
    type.id = "PlugdexTest" + test + ".1";
    type.extensionKey = L"Software\\Classes\\" + Wide(type.extension);
    type.idKey = L"Software\\Classes\\" + Wide(type.id);
    return type;
}

platform::FileAssociation Association(const TestType& type)
{
    // The same association for every test except for the type's own extension and id; the open
    // verb runs the program and the edit verb runs notepad.
    platform::FileAssociation association;
    association.extension = type.extension;
    association.comment = "Plugdex Component List";
    association.iconFile = "C:\\Program Files\\Plugdex\\Plugdex.exe";
    association.open = {type.id, "Plugdex", "C:\\Program Files\\Plugdex\\Plugdex.exe", false, "Open"};
    association.edit = {type.id + "-edit", "Edit", "C:\\windows\\notepad.exe", true, "Edit"};
    return association;
}

// The results are not checked, so a key that is not there is no error here.
void DeleteKeys(const TestType& type)
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, type.extensionKey.c_str());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, type.idKey.c_str());
}

// text with every "{extension}" and "{id}" replaced by the type's names.
std::string Named(std::string text, const TestType& type)
{
    for (const auto& [mark, name] : {std::pair {std::string("{extension}"), type.extension},
                                     std::pair {std::string("{id}"), type.id}}) {
        // The search resumes after the inserted name, so a name that itself contains the mark is
        // not replaced again.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + name.size()))
            text.replace(at, mark.size(), name);
    }
    return text;
}

// The keys below HKEY_CURRENT_USER\Software\Classes\<key> as regedit exports
// them, in UTF-8 with line feeds only; "<no export>" when it did not.
std::string Exported(const std::string& key)
{
    // Exports into a temporary file, converts regedit's 16-bit output to UTF-8 and drops carriage
    // returns, so the result compares directly with the raw-string texts below.
    TempFolder dir;
    const std::string file = dir / "export.reg";
    std::wstring command = L"regedit.exe /E \"" + Wide(file) + L"\" \"HKEY_CURRENT_USER\\Software\\Classes\\"
        + Wide(key) + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    // command.data() hands CreateProcessW the writable buffer it requires for the command line.
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return "<no export>";
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);

    const std::string bytes = Slurp(file);
    // Output that is shorter than two bytes or starts with anything other than FF FE counts as no
    // export.
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        return "<no export>";
    // Each byte pair after the first two is one 16-bit unit, low byte first; an odd trailing byte
    // is dropped by the division.
    std::wstring text((bytes.size() - 2) / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i])
                                       | static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
    std::string out;
    for (char c : Narrow(text)) {
        if (c != '\r')
            out += c;
    }
    return out;
}

// A missing value stays REG_NONE with no bytes, which equals RegistryValue {}.
struct RegistryValue {
    DWORD type = REG_NONE;
    std::string bytes;
    bool operator==(const RegistryValue&) const = default;
};

// Prints each byte as a number, so a failure shows zeros and terminators plainly.
std::ostream& operator<<(std::ostream& out, const RegistryValue& value)
{
    out << "type " << value.type << ":";
    for (unsigned char c : value.bytes)
        out << ' ' << static_cast<int>(c);
    return out;
}

RegistryValue Query(const std::wstring& key, const wchar_t* name)
{
    RegistryValue value;
    BYTE data[512];
    DWORD size = sizeof data;
    // Wine writes the type even when there is no such value.
    DWORD type = REG_NONE;
    // RRF_NOEXPAND returns text as stored; data over 512 bytes makes the call fail, and the value
    // then reads as missing.
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size)
        == ERROR_SUCCESS) {
        value.type = type;
        value.bytes.assign(reinterpret_cast<const char*>(data), size);
    }
    return value;
}

// REG_SZ data as stored: UTF-16LE with its terminating zero.
RegistryValue Text(const std::wstring& text)
{
    // Two bytes per character, low byte first, plus the zero: L"ab" gives 61 00 62 00 00 00, six
    // bytes in all.
    RegistryValue value {REG_SZ, {}};
    for (wchar_t c : text + L'\0') {
        value.bytes += static_cast<char>(c & 0xff);
        value.bytes += static_cast<char>(c >> 8);
    }
    return value;
}

class WinRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::UnderWine())
            GTEST_SKIP() << testsupport::kNeedsWine;
        // Deleting first clears any keys an earlier run left behind.
        DeleteKeys(type_);
    }
    void TearDown() override
    {
        // TearDown runs even after GTEST_SKIP in SetUp, so UnderWine is checked again before
        // deleting.
        if (testsupport::UnderWine())
            DeleteKeys(type_);
    }

    const TestType type_ = TypeOfThisTest();
    // Members are initialized in declaration order, so id_ can be built from type_.
    const std::wstring id_ = Wide(type_.id);
};

// The extension's default value names the id, and OpenWithProgids holds the id as a value with no
// data, which regedit shows as hex(0).
const char* const kExtensionExport = R"(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Classes\{extension}]
@="{id}"

[HKEY_CURRENT_USER\Software\Classes\{extension}\OpenWithProgids]
"{id}"=hex(0):

)";

// Both command values put quotes around the program and around %1; each verb has EditFlags 1 and
// no default value.
const char* const kIdExport = R"(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Classes\{id}]
@="Plugdex Component List"
"EditFlags"=hex:00,00,00,00

[HKEY_CURRENT_USER\Software\Classes\{id}\DefaultIcon]
@="C:\\Program Files\\Plugdex\\Plugdex.exe,0"

[HKEY_CURRENT_USER\Software\Classes\{id}\shell]
@=""

[HKEY_CURRENT_USER\Software\Classes\{id}\shell\Edit]
"EditFlags"=hex:01,00,00,00

[HKEY_CURRENT_USER\Software\Classes\{id}\shell\Edit\command]
@="\"C:\\windows\\notepad.exe\" \"%1\""

[HKEY_CURRENT_USER\Software\Classes\{id}\shell\Open]
"EditFlags"=hex:01,00,00,00

[HKEY_CURRENT_USER\Software\Classes\{id}\shell\Open\command]
@="\"C:\\Program Files\\Plugdex\\Plugdex.exe\" \"%1\""

)";

TEST_F(WinRegistry, WritesTheTypesKeysAsRegeditShowsThem)
{
    // The second write over existing keys must export exactly like the first.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first" : "again");
        EXPECT_TRUE(platform::WriteFileAssociation(Association(type_)).empty());
        EXPECT_EQ(Exported(type_.extension), Named(kExtensionExport, type_));
        EXPECT_EQ(Exported(type_.id), Named(kIdExport, type_));
    }
}

TEST_F(WinRegistry, StoresTextWithItsTerminatingZeroAndFlagsAsFourBytes)
{
    ASSERT_TRUE(platform::WriteFileAssociation(Association(type_)).empty());
    struct Case {
        std::wstring key;
        const wchar_t* name;
        RegistryValue value;
    };
    // Default values are REG_SZ stored with their terminating zero; EditFlags are four-byte
    // REG_BINARY, 0 on the type and 1 on the verb.
    for (const Case& c : {
             Case {type_.extensionKey, nullptr, Text(id_)},
             Case {type_.idKey, nullptr, Text(L"Plugdex Component List")},
             Case {type_.idKey, L"EditFlags", {REG_BINARY, std::string(4, '\0')}},
             Case {type_.idKey + L"\\shell", nullptr, Text(L"")},
             Case {type_.idKey + L"\\shell\\Open", L"EditFlags", {REG_BINARY, std::string("\1\0\0\0", 4)}},
             Case {type_.idKey + L"\\shell\\Open\\command", nullptr,
                   Text(L"\"C:\\Program Files\\Plugdex\\Plugdex.exe\" \"%1\"")},
         }) {
        SCOPED_TRACE(Narrow(c.key) + " " + (c.name ? Narrow(c.name) : "@"));
        EXPECT_EQ(Query(c.key, c.name), c.value);
    }
    // A verb has its flags only, no default value.
    EXPECT_EQ(Query(type_.idKey + L"\\shell\\Edit", nullptr), RegistryValue {});
    // The program in the type's "Open with" list: a value without data.
    DWORD type = REG_SZ;
    // With no buffer, the call reports only type and size; the type starts as REG_SZ, so a
    // REG_NONE result must come from the registry.
    DWORD size = 1;
    EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, (type_.extensionKey + L"\\OpenWithProgids").c_str(), id_.c_str(),
                             RRF_RT_ANY, &type, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_NONE));
    EXPECT_EQ(size, 0u);
}

TEST_F(WinRegistry, TakesTheTypeOverAndKeepsOtherVerbs)
{
    HKEY key = nullptr;
    // Before the write, the extension names another id and the test's id already has a Print verb.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, type_.extensionKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring other = L"Other.1";
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(other.c_str()),
                     static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    const std::wstring print = type_.idKey + L"\\shell\\Print\\command";
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, print.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr),
              ERROR_SUCCESS);
    const std::wstring printer = L"print.exe \"%1\"";
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(printer.c_str()),
                     static_cast<DWORD>((printer.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);

    ASSERT_TRUE(platform::WriteFileAssociation(Association(type_)).empty());
    // The extension is taken over for the test's id, while the Print verb, which is not part of
    // the association, stays as it was.
    EXPECT_EQ(Query(type_.extensionKey, nullptr), Text(id_));
    EXPECT_EQ(Query(print, nullptr), Text(printer));
    EXPECT_EQ(Query(type_.idKey + L"\\shell\\Open\\command", nullptr),
              Text(L"\"C:\\Program Files\\Plugdex\\Plugdex.exe\" \"%1\""));
}

TEST_F(WinRegistry, AKeyThatCannotBeMadeIsReportedAndTheRestWritten)
{
    platform::FileAssociation association = Association(type_);
    // With the extension and the edit verb empty, their key paths end at Software\Classes itself
    // and at a verb key with no name.
    association.extension.clear();
    association.edit.verb.clear();
    const std::vector<AssociationFailure> failures = platform::WriteFileAssociation(association);
    // Four keys cannot be made: the extension key, its OpenWithProgids, the nameless verb's key
    // and its command key; the empty names leave doubled backslashes in the paths.
    ASSERT_EQ(failures.size(), 4u);
    const std::string classes = "HKEY_CURRENT_USER\\Software\\Classes\\";
    for (std::size_t i = 0; i < failures.size(); ++i)
        EXPECT_EQ(failures[i].kind, AssociationFailure::Kind::CannotCreateKey) << i;
    EXPECT_EQ(failures[0].path, classes);
    EXPECT_EQ(failures[1].path, classes + "\\OpenWithProgids");
    EXPECT_EQ(failures[2].path, classes + type_.id + "\\shell\\");
    EXPECT_EQ(failures[3].path, classes + type_.id + "\\shell\\\\command");
    // Nothing was written to Software\Classes itself, and the rest is there.
    EXPECT_EQ(Query(L"Software\\Classes", nullptr), RegistryValue {});
    // The open verb needed none of the cleared names and is written in full.
    EXPECT_EQ(Query(type_.idKey + L"\\shell\\Open\\command", nullptr),
              Text(L"\"C:\\Program Files\\Plugdex\\Plugdex.exe\" \"%1\""));
}

} // namespace
