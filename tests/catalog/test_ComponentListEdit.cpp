/*
 * Fixes how a component list's text is read and edited in place. ComponentListText parses the raw
 * bytes, detecting the encoding, and numbers the categories (Page records) and modules (Tab
 * records). Each edit returns the whole new text in the list's own encoding. Only the lines an
 * edit touches change, and every other byte, line end and unknown record stays as it was. Check
 * runs every edit case against the list in each supported encoding, and edits that would not read
 * back as meant throw EEditRefused with a message saying why. CreateCatalog lays out a new catalog
 * folder with its subfolders and a list holding only a title.
 */
#include "catalog/ComponentListEdit.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <string>
#include <vector>

using catalog::ComponentListText;
using catalog::EEditRefused;
using catalog::TextEncoding;

namespace {

// Every case runs on the list in each encoding a component list comes in; the
// texts below are UTF-8 and are encoded for each.
struct Form {
    // Label shown in failure traces.
    const char* name;
    TextEncoding encoding;
    // Whether a byte-order mark leads the bytes. Encode adds it itself only for UTF-8; UTF-16
    // bytes are taken from EncodeText as they come.
    bool mark;
};
// kForms[0] is the single-byte form and kForms[1] plain UTF-8, which Check picks for lists of
// ASCII alone.
const Form kForms[] = {
    {"Windows-1252", TextEncoding::Windows1252, false}, {"UTF-8", TextEncoding::Utf8, false},
    {"UTF-8 with mark", TextEncoding::Utf8, true},     {"UTF-16 LE", TextEncoding::Utf16Le, true},
    {"UTF-16 BE", TextEncoding::Utf16Be, true},
};

// Turns the UTF-8 case text into the bytes of one form; a failed encoding marks the test failed
// but still returns the bytes.
std::string Encode(const std::string& text, const Form& form)
{
    std::string bytes;
    EXPECT_TRUE(catalog::EncodeText(text, form.encoding, bytes));
    return form.mark && form.encoding == TextEncoding::Utf8 ? "\xEF\xBB\xBF" + bytes : bytes;
}

// True as soon as any byte is 0x80 or above, i.e. the UTF-8 text is not plain ASCII.
bool HoldsNonAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// Title records twice, a comment, fields behind a name, a blank line; CR LF.
const std::string kTwoTitles = "Title,\"Plug-in Catalog\"\r\n"
                               "Note,Bought in Zürich\r\n"
                               "Page,Amplifiers\r\n"
                               "Tab,\"Dual Amp\"\r\n"
                               "Tab,Differential,bought 1999\r\n"
                               "\r\n"
                               "Page,\"Time Bases\"\r\n"
                               "Tab,Sweep\r\n"
                               "Title,Second\r\n";
// LF, an unknown record, a category without modules, no line end at the end.
const std::string kOpenEnd = "Page,Zähler\n"
                             "Tab,7A26\n"
                             "Colour,red\n"
                             "Page,Empty\n"
                             "Page,Last\n"
                             "Tab,7B53A";
// CR, LF and CR LF mixed; LF CR ends a line and then an empty one.
const std::string kMixed = "Title,Mixed\r"
                           "Page,A\n"
                           "Tab,x\r\n"
                           "Tab,\"ü\"\n\r"
                           "Page,B\r";
// Modules before any category.
const std::string kUnfiled = "Tab,früh\r\nPage,A\r\n";

// One edit case: the list before, the edit to run on it, and the whole text expected back, all in
// UTF-8.
struct Case {
    const char* what;
    std::string before;
    std::function<std::string(const ComponentListText&)> edit;
    std::string after;
};

// For each case and form, the list is encoded, parsed, edited, and compared with the expected text
// encoded the way the list was detected.
void Check(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        for (const Form& form : kForms) {
            SCOPED_TRACE(std::string(c.what) + " in " + form.name);
            const std::string before = Encode(c.before, form);
            const ComponentListText list(before);
            // A list of ASCII alone is UTF-8, and so is what is added to it.
            const Form& written = HoldsNonAscii(c.before) || form.encoding != TextEncoding::Windows1252 ? form : kForms[1];
            ASSERT_EQ(list.Encoding(), written.encoding);
            EXPECT_EQ(c.edit(list), Encode(c.after, written));
        }
}

TEST(ComponentListEdit, NumbersRecordsAsTheViewerReadsThem)
{
    const ComponentListText list(std::string("Tab,früh\nTab,\nTAB,x\nPage\nPage,A,third\n\nTab,\"Dual Amp\"\n"
                                             "Title,One\nPage,B\nTitle,Two\n"));
    ASSERT_EQ(list.Categories().size(), 3u);
    EXPECT_EQ(list.Categories()[0].line, -1);
    EXPECT_EQ(list.Categories()[1].name, "A");
    // Category A's module indexes point into Modules(), where "Dual Amp" is 1.
    EXPECT_EQ(list.Categories()[1].modules, std::vector<int> {1});
    EXPECT_TRUE(list.Categories()[2].modules.empty());
    ASSERT_EQ(list.Modules().size(), 2u);
    EXPECT_EQ(list.Modules()[0].name, "früh");
    EXPECT_EQ(list.Modules()[1].name, "Dual Amp");
    EXPECT_EQ(list.Modules()[1].line, 6);
    EXPECT_EQ(list.Title(), "Two");
}

TEST(ComponentListEdit, AddModuleGoesAfterTheCategorysLastModuleOrItsPage)
{
    // Binds the category index and name now, so each case runs the same edit on every form.
    const auto add = [](int category, const char* name) {
        return [=](const ComponentListText& list) { return list.AddModule(category, name); };
    };
    // A new Tab line goes behind the category's last module, or right behind its Page when it has
    // none, and takes the line end of the line before it. Behind a last line without a line end,
    // one is added before it and the list still ends bare. In kMixed, LF CR counts as a line end
    // followed by an empty line, so "Zeit" lands between the LF and the CR.
    Check({
        {"after the last module", kTwoTitles, add(0, "7A22"),
         "Title,\"Plug-in Catalog\"\r\nNote,Bought in Zürich\r\nPage,Amplifiers\r\nTab,\"Dual Amp\"\r\n"
         "Tab,Differential,bought 1999\r\nTab,7A22\r\n\r\nPage,\"Time Bases\"\r\nTab,Sweep\r\nTitle,Second\r\n"},
        {"a name written in quotes", kTwoTitles, add(1, "7B \"Fast\" Sweep"),
         "Title,\"Plug-in Catalog\"\r\nNote,Bought in Zürich\r\nPage,Amplifiers\r\nTab,\"Dual Amp\"\r\n"
         "Tab,Differential,bought 1999\r\n\r\nPage,\"Time Bases\"\r\nTab,Sweep\r\nTab,\"7B \"\"Fast\"\" Sweep\"\r\n"
         "Title,Second\r\n"},
        {"right after a Page without modules", kOpenEnd, add(1, "7B10"),
         "Page,Zähler\nTab,7A26\nColour,red\nPage,Empty\nTab,7B10\nPage,Last\nTab,7B53A"},
        {"after a last line without a line end", kOpenEnd, add(2, "7B10"),
         "Page,Zähler\nTab,7A26\nColour,red\nPage,Empty\nPage,Last\nTab,7B53A\nTab,7B10"},
        {"with the line end of the line before", kMixed, add(0, "Zeit"),
         "Title,Mixed\rPage,A\nTab,x\r\nTab,\"ü\"\nTab,Zeit\n\rPage,B\r"},
        {"after a line ending in CR", kMixed, add(1, "n"), "Title,Mixed\rPage,A\nTab,x\r\nTab,\"ü\"\n\rPage,B\rTab,n\r"},
        {"to the modules before any category", kUnfiled, add(0, "spät"), "Tab,früh\r\nTab,spät\r\nPage,A\r\n"},
    });
}

TEST(ComponentListEdit, AddCategoryGoesAfterTheCurrentCategorysLastRecord)
{
    // After is a category index, or -1 to put the new category at the end of the list.
    const auto add = [](int after, const char* name) {
        return [=](const ComponentListText& list) { return list.AddCategory(after, name); };
    };
    // The new Page line goes behind the category's last record, ahead of a blank line that follows
    // it. A list without a line end to copy, even an empty one, gets CR LF.
    Check({
        {"after a category's modules", kTwoTitles, add(0, "Vertical Amps"),
         "Title,\"Plug-in Catalog\"\r\nNote,Bought in Zürich\r\nPage,Amplifiers\r\nTab,\"Dual Amp\"\r\n"
         "Tab,Differential,bought 1999\r\nPage,\"Vertical Amps\"\r\n\r\nPage,\"Time Bases\"\r\nTab,Sweep\r\n"
         "Title,Second\r\n"},
        {"after an empty category", kOpenEnd, add(1, "Neu"),
         "Page,Zähler\nTab,7A26\nColour,red\nPage,Empty\nPage,Neu\nPage,Last\nTab,7B53A"},
        {"after the last category", kOpenEnd, add(-1, "Neu"),
         "Page,Zähler\nTab,7A26\nColour,red\nPage,Empty\nPage,Last\nTab,7B53A\nPage,Neu"},
        {"into a list without categories", "Title,Neu\r\n", add(-1, "Zähler"), "Title,Neu\r\nPage,Zähler\r\n"},
        {"into an empty list", "", add(-1, "Zähler"), "Page,Zähler\r\n"},
    });
}

TEST(ComponentListEdit, RenameChangesOnlyField2)
{
    const auto module = [](int index, const char* name) {
        return [=](const ComponentListText& list) { return list.RenameModule(index, name); };
    };
    const auto category = [](int index, const char* name) {
        return [=](const ComponentListText& list) { return list.RenameCategory(index, name); };
    };
    // Only the name field is rewritten. Blanks around it, fields behind it and quotes still needed
    // (text right behind "Dual Amp") stay. Every record with the old name is renamed. Quotes are
    // added only where the new name needs them, and renaming to the same name returns the list
    // byte for byte.
    Check({
        {"fields behind the name kept", kTwoTitles, module(1, "Diff Amp"),
         "Title,\"Plug-in Catalog\"\r\nNote,Bought in Zürich\r\nPage,Amplifiers\r\nTab,\"Dual Amp\"\r\n"
         "Tab,\"Diff Amp\",bought 1999\r\n\r\nPage,\"Time Bases\"\r\nTab,Sweep\r\nTitle,Second\r\n"},
        {"quotes dropped where not needed", kMixed, module(1, "Y"), "Title,Mixed\rPage,A\nTab,x\r\nTab,Y\n\rPage,B\r"},
        {"every record of the name, blanks around kept", "Page,Ä\nTab, 7A26 \nPage,B\n\tTab,7A26,spare\n",
         module(1, "7A26A"), "Page,Ä\nTab, 7A26A \nPage,B\n\tTab,7A26A,spare\n"},
        {"a name that text follows directly stays quoted", "Page,Ä\r\nTab,\"Dual Amp\"x\r\n", module(0, "Dual"),
         "Page,Ä\r\nTab,\"Dual\"x\r\n"},
        {"a new name the encoding holds", kOpenEnd, module(0, "Zähler 2"),
         "Page,Zähler\nTab,\"Zähler 2\"\nColour,red\nPage,Empty\nPage,Last\nTab,7B53A"},
        {"its own name in another case", kOpenEnd, module(1, "7b53a"),
         "Page,Zähler\nTab,7A26\nColour,red\nPage,Empty\nPage,Last\nTab,7b53a"},
        {"the same name keeps every byte", kMixed, module(1, "ü"), kMixed},
        {"a category", kTwoTitles, category(1, "Sweeps"),
         "Title,\"Plug-in Catalog\"\r\nNote,Bought in Zürich\r\nPage,Amplifiers\r\nTab,\"Dual Amp\"\r\n"
         "Tab,Differential,bought 1999\r\n\r\nPage,Sweeps\r\nTab,Sweep\r\nTitle,Second\r\n"},
        {"a category in a mixed list", kMixed, category(0, "Ä Amps"),
         "Title,Mixed\rPage,\"Ä Amps\"\nTab,x\r\nTab,\"ü\"\n\rPage,B\r"},
    });
}

TEST(ComponentListEdit, MoveTakesTheWholeLineToTheOtherCategory)
{
    const auto move = [](int module, int category) {
        return [=](const ComponentListText& list) { return list.MoveModule(module, category); };
    };
    // The whole line, fields included, moves behind the target category's last module. A line
    // moved off the end takes a line end with it, and the line left last loses its own, so the
    // list keeps ending bare. A line moved to the end goes in without one.
    Check({
        {"up, fields behind the name kept", kTwoTitles, move(2, 0),
         "Title,\"Plug-in Catalog\"\r\nNote,Bought in Zürich\r\nPage,Amplifiers\r\nTab,\"Dual Amp\"\r\n"
         "Tab,Differential,bought 1999\r\nTab,Sweep\r\n\r\nPage,\"Time Bases\"\r\nTitle,Second\r\n"},
        {"down", kTwoTitles, move(1, 1),
         "Title,\"Plug-in Catalog\"\r\nNote,Bought in Zürich\r\nPage,Amplifiers\r\nTab,\"Dual Amp\"\r\n"
         "\r\nPage,\"Time Bases\"\r\nTab,Sweep\r\nTab,Differential,bought 1999\r\nTitle,Second\r\n"},
        {"the last line without a line end", kOpenEnd, move(1, 0),
         "Page,Zähler\nTab,7A26\nTab,7B53A\nColour,red\nPage,Empty\nPage,Last"},
        {"behind the last line without a line end", kOpenEnd, move(0, 2),
         "Page,Zähler\nColour,red\nPage,Empty\nPage,Last\nTab,7B53A\nTab,7A26"},
        {"into a category without modules", kMixed, move(0, 1), "Title,Mixed\rPage,A\nTab,\"ü\"\n\rPage,B\rTab,x\r"},
    });
}

TEST(ComponentListEdit, RemoveTakesWholeLinesAndKeepsTheRest)
{
    const auto module = [](int index) {
        return [=](const ComponentListText& list) { return list.RemoveModule(index); };
    };
    const auto category = [](int index) {
        return [=](const ComponentListText& list) { return list.RemoveCategory(index); };
    };
    // A module's removal takes its own line only, even when another record has the same name. A
    // category goes with its Page line and module lines, while blank lines, notes and the empty
    // line of an LF CR pair between them stay. Category 0 of kUnfiled is the modules before any
    // Page.
    Check({
        {"a module", kTwoTitles, module(1),
         "Title,\"Plug-in Catalog\"\r\nNote,Bought in Zürich\r\nPage,Amplifiers\r\nTab,\"Dual Amp\"\r\n"
         "\r\nPage,\"Time Bases\"\r\nTab,Sweep\r\nTitle,Second\r\n"},
        {"the last line without a line end", kOpenEnd, module(1),
         "Page,Zähler\nTab,7A26\nColour,red\nPage,Empty\nPage,Last"},
        {"one of two records of a name", "Page,Ä\nTab,7A26\nTab,7A26\n", module(1), "Page,Ä\nTab,7A26\n"},
        {"a category with its modules, the lines between kept", kTwoTitles, category(0),
         "Title,\"Plug-in Catalog\"\r\nNote,Bought in Zürich\r\n\r\nPage,\"Time Bases\"\r\nTab,Sweep\r\n"
         "Title,Second\r\n"},
        {"the last category", kOpenEnd, category(2), "Page,Zähler\nTab,7A26\nColour,red\nPage,Empty"},
        {"a category in a mixed list", kMixed, category(0), "Title,Mixed\r\rPage,B\r"},
        {"the modules before any category", kUnfiled, category(0), "Page,A\r\n"},
    });
}

TEST(ComponentListEdit, TitleSetsEveryTitleRecordOrBecomesTheFirstLine)
{
    const auto title = [](const char* text) {
        return [=](const ComponentListText& list) { return list.SetTitle(text); };
    };
    // Every Title record gets the new text, quoted only where needed. A record already holding it
    // keeps its bytes. Without one, a first line is added with the first line's line end, or CR LF
    // where the only line has none.
    Check({
        {"both records", kTwoTitles, title("Mein Katalog"),
         "Title,\"Mein Katalog\"\r\nNote,Bought in Zürich\r\nPage,Amplifiers\r\nTab,\"Dual Amp\"\r\n"
         "Tab,Differential,bought 1999\r\n\r\nPage,\"Time Bases\"\r\nTab,Sweep\r\nTitle,\"Mein Katalog\"\r\n"},
        {"a record already right keeps its bytes", kTwoTitles, title("Plug-in Catalog"),
         "Title,\"Plug-in Catalog\"\r\nNote,Bought in Zürich\r\nPage,Amplifiers\r\nTab,\"Dual Amp\"\r\n"
         "Tab,Differential,bought 1999\r\n\r\nPage,\"Time Bases\"\r\nTab,Sweep\r\nTitle,\"Plug-in Catalog\"\r\n"},
        {"a first line, with the first line's end", kOpenEnd, title("Über"),
         "Title,Über\nPage,Zähler\nTab,7A26\nColour,red\nPage,Empty\nPage,Last\nTab,7B53A"},
        {"ending in CR", kMixed, title("Über"), "Title,Über\rPage,A\nTab,x\r\nTab,\"ü\"\n\rPage,B\r"},
        {"a list of one line without a line end", "Page,Ä", title("T"), "Title,T\r\nPage,Ä"},
    });
    // A blank in the title makes it quoted, and a new list uses CR LF.
    EXPECT_EQ(catalog::NewComponentList("My Catalog"), "Title,\"My Catalog\"\r\n");
}

TEST(ComponentListEdit, RefusesNamesThatWouldNotReadBackAsMeant)
{
    // kTwoTitles holds non-ASCII, so its Windows-1252 form is parsed as Windows-1252 and can be
    // refused characters it cannot hold.
    const ComponentListText list(kTwoTitles);
    const ComponentListText windows1252(Encode(kTwoTitles, kForms[0]));
    // Refusals compare only the start of the message, so text after it can add detail.
    struct Refusal {
        const char* what;
        std::function<void()> edit;
        const char* message;
    };
    // Names must be non-empty, free of line breaks, fit to name a file, unique across modules and
    // categories, and case-insensitively unique among modules. The text must also be free of NUL
    // bytes, and the edit must have a line to work on.
    const Refusal refusals[] = {
        {"empty module", [&] { list.AddModule(0, ""); }, "A module needs a name"},
        {"empty category", [&] { list.AddCategory(0, ""); }, "A category needs a name"},
        {"empty title", [&] { list.SetTitle(""); }, "A catalog needs a title"},
        {"a line break", [&] { list.RenameModule(0, "7A\r\n26"); },
         "A name cannot hold a line break: it would split its line of the component list"},
        {"a separator", [&] { list.AddModule(0, "7A/26"); }, "\"7A/26\" cannot name a file"},
        {"..", [&] { list.RenameModule(0, ".."); }, "\"..\" cannot name a file"},
        {"a title with a separator", [&] { list.SetTitle("a/b"); }, "\"a/b\" cannot name a file, and pdInstall"},
        {"a module's name", [&] { list.AddModule(1, "Sweep"); }, "There is already a module named \"Sweep\""},
        {"another case", [&] { list.RenameModule(0, "sweep"); },
         "There is already a module named \"Sweep\"; on Windows and on FAT drives \"sweep\" names the same files"},
        {"a category's name for a module", [&] { list.AddModule(0, "Amplifiers"); },
         "There is already a category named \"Amplifiers\""},
        {"a category's name", [&] { list.RenameCategory(0, "Time Bases"); },
         "There is already a category named \"Time Bases\""},
        {"a module's name for a category", [&] { list.AddCategory(0, "Dual Amp"); },
         "There is already a module named \"Dual Amp\""},
        {"a character Windows-1252 lacks", [&] { windows1252.AddModule(0, "7A\u03a9"); },
         "\"7A\u03a9\" holds a character that this component list's encoding (Windows-1252) cannot hold"},
        {"the same category", [&] { list.MoveModule(0, 0); }, "The module \"Dual Amp\" is already in that category"},
        {"no such module", [&] { list.RemoveModule(3); }, "The component list has no module 3"},
        {"a list with a NUL", [] { ComponentListText(std::string("Page,A\nTab,B\n\0x", 15)).RemoveModule(0); },
         "The component list holds a NUL byte"},
        {"the category without a record", [] { ComponentListText(kUnfiled).RenameCategory(0, "B"); },
         "The modules listed before the first category have no \"Page\" record"},
    };
    // An edit that returns instead of throwing fails the case; any other exception type escapes
    // and fails the test.
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        try {
            refusal.edit();
            ADD_FAILURE() << "not refused";
        } catch (const EEditRefused& error) {
            EXPECT_EQ(std::string(error.what()).substr(0, std::string(refusal.message).size()), refusal.message);
        }
    }
}

TEST(ComponentListEdit, ANewCatalogIsAFolderWithItsSubfoldersAndATitleOnly)
{
    const testsupport::TempDir dir;
    // The catalog becomes a folder named after the title under the given parent, holding a list
    // file named after the title with the .Tek ending.
    const std::string list = catalog::CreateCatalog(dir / "Tektronix", "Scopes");
    EXPECT_EQ(list, dir / "Tektronix/Scopes/Scopes.Tek");
    EXPECT_EQ(testsupport::Slurp(list), "Title,Scopes\r\n");
    // Pictures, Disc and Prices are the subfolders that module paths join onto.
    for (const char* folder : {"Pictures", "Disc", "Prices"})
        EXPECT_TRUE(std::filesystem::is_directory(testsupport::FsPath(dir / ("Tektronix/Scopes/" + std::string(folder)))));

    // Never over a list there already, nor with a title that names no file.
    testsupport::Put(list, "Title,Mine\r\nPage,Kept\r\n");
    // The existing list must be refused and left byte for byte as it was.
    EXPECT_THROW(catalog::CreateCatalog(dir / "Tektronix", "Scopes"), EEditRefused);
    EXPECT_EQ(testsupport::Slurp(list), "Title,Mine\r\nPage,Kept\r\n");
    EXPECT_THROW(catalog::CreateCatalog(dir.path(), "a/b"), EEditRefused);
    // A file where the folder would be.
    testsupport::Put(dir / "Taken", "");
    // A file in place of the parent folder fails at creation with EFCreateError, not as a refused
    // name.
    EXPECT_THROW(catalog::CreateCatalog(dir / "Taken", "X"), catalog::EFCreateError);
}

} // namespace
