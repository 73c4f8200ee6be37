// What a structure edit does on disk: the list written only over the bytes it
// was read as, and a renamed module's files renamed all or none. Renames go
// through a wrapped renameat2 that can fail on a given call, so a rename that
// stops half way is made on the real file system, also as root.
#include "catalog/ComponentListEdit.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using catalog::HeldList;
using testsupport::Put;
using testsupport::Slurp;

namespace {
int renamesBeforeFailure = -1; // the renames that go through before one fails; -1: none fails
}

extern "C" int __real_renameat2(int, const char*, int, const char*, unsigned);
extern "C" int __wrap_renameat2(int olddir, const char* from, int newdir, const char* to, unsigned flags)
{
    if (renamesBeforeFailure == 0) {
        renamesBeforeFailure = -1; // once: renaming back goes through
        errno = EACCES;
        return -1;
    }
    if (renamesBeforeFailure > 0)
        --renamesBeforeFailure;
    return __real_renameat2(olddir, from, newdir, to, flags);
}

namespace {

TEST(ComponentListFiles, AnEditIsWrittenOnlyOverTheListAsItWasRead)
{
    const testsupport::TempDir dir;
    const std::string list = dir / "List.Tek";
    Put(list, "Page,A\r\nTab,X\r\n");
    HeldList held = catalog::ReadHeldList(list);
    const std::string before = held.bytes;

    catalog::WriteHeldList(held, "Page,A\r\nTab,X\r\nTab,Y\r\n");
    EXPECT_EQ(Slurp(list), "Page,A\r\nTab,X\r\nTab,Y\r\n");
    catalog::WriteHeldList(held, before); // the undo
    EXPECT_EQ(Slurp(list), before);

    // Saved again unchanged by an editor: no change.
    Put(list, before);
    catalog::WriteHeldList(held, "Page,B\r\n");
    EXPECT_EQ(Slurp(list), "Page,B\r\n");

    // Edited in a text editor meanwhile: neither an edit nor an undo writes.
    Put(list, "Page,B\r\nTab,Typed\r\n");
    for (const std::string& bytes : {std::string("Page,C\r\n"), before}) {
        try {
            catalog::WriteHeldList(held, bytes);
            ADD_FAILURE() << "written over the other change";
        } catch (const catalog::EListChanged& error) {
            EXPECT_EQ(error.Message(), "The component list " + list + " was changed by another program since it "
                                                                      "was read");
        }
        EXPECT_EQ(Slurp(list), "Page,B\r\nTab,Typed\r\n");
    }
}

struct Files {
    bool picture, description, prices;
};

void Make(const testsupport::TempDir& dir, const std::string& name, Files files)
{
    if (files.picture)
        Put(dir / ("Pictures/" + name + ".jpg"), "jpg of " + name);
    if (files.description)
        Put(dir / ("Disc/" + name + ".txt"), "text of " + name);
    if (files.prices)
        Put(dir / ("Prices/" + name + ".txt"), "Acme," + std::to_string(name.size()));
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(testsupport::FsPath(path));
}

Files Present(const testsupport::TempDir& dir, const std::string& name)
{
    return {Exists(dir / ("Pictures/" + name + ".jpg")), Exists(dir / ("Disc/" + name + ".txt")),
            Exists(dir / ("Prices/" + name + ".txt"))};
}

bool operator==(Files a, Files b)
{
    return a.picture == b.picture && a.description == b.description && a.prices == b.prices;
}

TEST(ComponentListFiles, ARenamedModuleTakesItsFilesAllOrNone)
{
    struct Case {
        const char* what;
        Files files;
        Files taken;       // already there under the new name
        int failAfter;     // renames that succeed before one fails; -1 for none
        bool renamed;
        std::string error; // behind the catalog folder
    };
    const Case cases[] = {
        {"all three", {true, true, true}, {}, -1, true, ""},
        {"only a price file", {false, false, true}, {}, -1, true, ""},
        {"none", {}, {}, -1, true, ""},
        {"a description of the new name there", {true, true, true}, {false, true, false}, -1, false,
         "/Disc/New.txt is there already, so the module's files keep their names (move that file away first)"},
        {"the second rename fails", {true, true, true}, {}, 1, false, "Cannot create file /Disc/New.txt"},
        {"the third rename fails", {true, false, true}, {}, 1, false, "Cannot create file /Prices/New.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::TempDir dir;
        for (const char* folder : {"Pictures", "Disc", "Prices"})
            testsupport::MakeFolder(dir / folder);
        Make(dir, "Old", c.files);
        Make(dir, "New", c.taken);
        renamesBeforeFailure = c.failAfter;
        std::string error;
        try {
            catalog::RenameModuleFiles(dir.path(), "Old", "New");
        } catch (const catalog::Exception& failure) {
            error = failure.Message();
        }
        renamesBeforeFailure = -1;
        if (!c.error.empty())
            EXPECT_EQ(error, c.error.substr(0, c.error.find('/')) + dir.path() + c.error.substr(c.error.find('/')));
        else
            EXPECT_EQ(error, "");
        const Files none {};
        EXPECT_TRUE(Present(dir, "Old") == (c.renamed ? none : c.files));
        if (c.renamed) {
            EXPECT_TRUE(Present(dir, "New") == c.files);
            if (c.files.prices) {
                EXPECT_EQ(Slurp(dir / "Prices/New.txt"), "Acme,3");
            }
            catalog::RenameModuleFiles(dir.path(), "New", "Old"); // the undo
            EXPECT_TRUE(Present(dir, "Old") == c.files);
        } else {
            EXPECT_TRUE(Present(dir, "New") == c.taken);
        }
    }
}

} // namespace
