/*
 * Checks a catalog for problems without building the model: it reads the component list, reports
 * the list's own problems sorted by line, then visits each module that names files to check its
 * picture header, description and price file, and last lists the three module folders for files
 * that no module reads. A Checker holds the growing CatalogCheck, the three folders opened once,
 * and per folder a map of the file names the modules expect, filled during the module walk.
 * CheckFolder depends on those maps, so it has to run after the walk. Problems come out in that
 * order: list, module files in module order, then folder findings.
 */
#include "CatalogCheck.h"

#include "Catalog.h"
#include "CatalogPaths.h"
#include "CommaText.h"
#include "ComponentListEdit.h"
#include "Description.h"
#include "Errors.h"
#include "LineFile.h"
#include "Number.h"
#include "Picture.h"

#include "platform/DirectorySearch.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace catalog {
namespace {

// The path separators named in messages: three on a host with Windows path style, otherwise only
// the slash.
std::string SeparatorsText()
{
    return platform::HostPathStyle == platform::PathStyle::Windows ? "\"\\\", \"/\" and \":\"" : "\"/\"";
}

// True only when the length lies between least and most and every char is an ASCII digit; with
// least 0 an empty text passes. For example "250" with 3, 3 is true and "25" is false.
bool IsDigits(std::string_view text, std::size_t least, std::size_t most)
{
    return text.size() >= least && text.size() <= most
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The line a position of a decoded text falls on, from 1, counting line
// breaks as the line-file reader does.
int LineAt(std::string_view text, std::size_t end)
{
    int line = 1;
    for (std::size_t i = 0; i < end && i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

// What a picture that libjpeg refuses most often is instead.
std::string OtherPictureFormat(const std::string& path)
{
    // A missing or short file leaves fewer than 12 bytes, counted by gcount. The tests run in
    // order, the first match wins, and no match gives an empty result.
    std::ifstream file(path, std::ios::binary);
    char head[12] = {};
    file.read(head, sizeof head);
    const std::string_view bytes(head, static_cast<std::size_t>(file.gcount()));
    if (bytes.starts_with("\x89PNG"))
        return "PNG";
    if (bytes.starts_with("GIF8"))
        return "GIF";
    if (bytes.starts_with("BM"))
        return "BMP";
    if (bytes.starts_with("II*") || bytes.starts_with("MM\0*"))
        return "TIFF";
    if (bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        return "WebP";
    if (bytes.substr(4, 4) == "ftyp")
        return "HEIC";
    return {};
}

// Why a file that is there was not read: the part of the open error's
// message behind its path.
std::string OpenFailure(const EFOpenError& error, const std::string& path)
{
    // The message is used only when it starts with the expected prefix; any other reason is passed
    // on as is, followed by advice to make the file smaller.
    const std::string message = error.what();
    const std::string prefix = "Cannot open file " + path + ": ";
    if (message.starts_with(prefix)) {
        const std::string why = message.substr(prefix.size());
        if (why == "not a regular file")
            return "not a regular file, so it is not read and start-up stops here (put the file itself in its place)";
        return why + ", so it is not read and start-up stops here (make it smaller)";
    }
    return "cannot be opened, so start-up stops here (make it readable)";
}

// Meant for one Run per instance: Run moves its result out.
class Checker {
public:
    Checker(const std::string& listPath, const CheckOptions& options) : options_(options), listPath_(listPath) {}

    CatalogCheck Run()
    {
        // Reading the list is not guarded here, so its failure leaves Run and CheckCatalog as an
        // exception; the list itself counts as one checked file.
        const std::string bytes = ReadFileBytes(listPath_, kComponentListBudget);
        ++check_.filesChecked;
        const ComponentListText list(bytes);
        const std::string dir = CatalogDirOf(listPath_);
        folders_ = MakeModuleFolderPaths(dir);
        // Opened once and held, so the folders are not looked up again for each module's files.
        open_[0] = platform::OpenFolder(folders_.pictures);
        open_[1] = platform::OpenFolder(folders_.descriptions);
        open_[2] = platform::OpenFolder(folders_.prices);

        CheckList(list, bytes);
        std::set<std::string> checked;
        for (std::size_t index = 0; index < list.Modules().size(); ++index) {
            const int module = static_cast<int>(index);
            const std::string& name = list.Modules()[index].name;
            // Where file names are not plain text, the name's decoded field names the files,
            // falling back to the raw name; the same choice is made in CheckList.
            const std::string forFiles = platform::FileNamesAreText ? name : list.NameField(name).value_or(name);
            const ModulePaths paths = MakeModulePaths(dir, forFiles);
            // Such modules were already reported by CheckList and have no files to look at.
            if (!paths.namesFiles || !FitsFileName(forFiles))
                continue;
            // emplace keeps the first module of a file name, so a later module with the same name
            // adds nothing here.
            expected_[0].emplace(forFiles + ".jpg", module);
            expected_[1].emplace(forFiles + ".txt", module);
            expected_[2].emplace(forFiles + ".txt", module);
            // A repeated name shares one set of files, which are checked once, and their problems
            // go to the first module.
            if (!checked.insert(forFiles).second)
                continue;
            CheckPicture(module, paths.picture);
            CheckDescription(module, paths.description);
            CheckPrices(module, paths.prices);
        }
        // After the walk, since only then does expected_ hold every module's file names.
        CheckFolder(0, folders_.pictures, ".jpg", "pictures");
        CheckFolder(1, folders_.descriptions, ".txt", "descriptions");
        CheckFolder(2, folders_.prices, ".txt", "price lists");
        // Leaves check_ empty, which is why a Checker serves one run.
        return std::move(check_);
    }

private:
    void Add(const std::string& file, int line, std::string message, int module = -1)
    {
        check_.problems.push_back(CatalogProblem {file, line, std::move(message), module});
    }

    void CheckList(const ComponentListText& list, std::string_view bytes)
    {
        // 0-based line of the NUL, or negative when there is none; reported 1-based.
        const int nul = list.NulLine();
        std::vector<CatalogProblem> byLine;
        const auto add = [&](int line, std::string message, int module = -1) {
            byLine.push_back(CatalogProblem {listPath_, line, std::move(message), module});
        };
        // A UTF-8 mark is tested on the raw bytes first, so such a list is reported only for that
        // mark; any other mark the list carries gets the UTF-16 message.
        if (bytes.starts_with("\xEF\xBB\xBF"))
            add(0, "starts with a UTF-8 byte-order mark, which older versions of Plugdex and pdInstall read as part "
                   "of the first line, losing its record (save it as UTF-8 without the mark if an older version "
                   "reads this catalog)");
        else if (list.HasMark())
            add(0, "is UTF-16, which older versions of Plugdex and pdInstall do not read (save it as UTF-8 if an "
                   "older version reads this catalog)");
        if (nul >= 0)
            add(nul + 1, "a NUL byte: nothing behind it is read, and the list cannot be changed in the program "
                         "(delete it in a text editor)");

        // The setup tool reads from the top to the first "Title" record and
        // takes field 2 by position.
        bool titleFound = false;
        // The scan stops at the first Title record or at the first empty line; the empty line also
        // sets titleFound, so the missing-title message is not added on top of it.
        for (int line = 0; line < list.LineCount() && !titleFound; ++line) {
            const std::vector<std::string> fields = list.Fields(line, 2);
            if (fields.empty()) {
                add(line + 1, "an empty line before the first \"Title\" record: pdInstall stops at it with \"List "
                              "index out of bounds (0)\" (delete the line, or put the Title line first)");
                titleFound = true;
            } else if (fields[0] == "Title") {
                titleFound = true;
                if (fields.size() < 2)
                    add(line + 1, "a \"Title\" record without a title: pdInstall stops at it with \"List index out "
                                  "of bounds (1)\" (write the title behind it, as in Title,\"My Catalog\")");
                else if (!NamesFile(fields[1]))
                    add(line + 1, "the title " + Quoted(fields[1]) + " cannot name a file, so pdInstall makes no "
                                  "launcher for this catalog (write it without " + SeparatorsText() + ")");
            }
        }
        // Also reached for a list with no lines at all.
        if (!titleFound)
            add(0, "no \"Title\" record: pdInstall stops at this list with \"List index out of bounds (1)\" (add a "
                   "line such as Title,\"My Catalog\" at the top)");

        const std::vector<ComponentListText::Category>& categories = list.Categories();
        // The front category with a negative line is the one made for modules before any Page
        // record; it is reported at its first module's line.
        if (!categories.empty() && categories.front().line < 0 && !categories.front().modules.empty()) {
            const ComponentListText::Module& first = list.Modules()[static_cast<std::size_t>(categories.front().modules.front())];
            add(first.line + 1, "a \"Tab\" record before any \"Page\" record: its modules are shown on a page named "
                                "\"Modules\" (put a Page line above it)", categories.front().modules.front());
        }

        // Exact repeats are reported and skipped, so a repeat never also gets the letter-case
        // message. Given "Amp", "Amp", "AMP", the second "Amp" is a repeat and "AMP" clashes in
        // case with line of the first.
        std::map<std::string, int> firstOf;       // name -> module
        std::map<std::string, int> firstOfFolded; // folded name -> module
        for (std::size_t index = 0; index < list.Modules().size(); ++index) {
            const ComponentListText::Module& module = list.Modules()[index];
            const int at = static_cast<int>(index);
            // A name that cannot name a file is not also tested against the file-name rules;
            // repeats are still checked for it below.
            if (!NamesFile(module.name))
                add(module.line + 1, Quoted(module.name) + " cannot name a file: the module has no picture, "
                                     "description or prices, and none can be saved (rename it without "
                                     + SeparatorsText() + ")", at);
            else if (!FitsFileName(platform::FileNamesAreText ? module.name
                                                              : list.NameField(module.name).value_or(module.name)))
                add(module.line + 1, Quoted(module.name) + " cannot be a file name on this system: the module's "
                                     "description and prices are shown read-only and never saved (rename it; "
                                     + FileNameRuleText() + ")", at);
            const auto [same, fresh] = firstOf.emplace(module.name, at);
            if (!fresh) {
                const int line = list.Modules()[static_cast<std::size_t>(same->second)].line + 1;
                add(module.line + 1, Quoted(module.name) + " is listed again (first on line " + std::to_string(line)
                                     + "): both show one set of files, and an edit of one shows in the other "
                                       "(remove one of the lines if that is not meant)", at);
                continue;
            }
            const auto [folded, freshFolded] = firstOfFolded.emplace(FoldCase(module.name), at);
            if (!freshFolded) {
                const ComponentListText::Module& other = list.Modules()[static_cast<std::size_t>(folded->second)];
                add(module.line + 1, Quoted(module.name) + " differs from " + Quoted(other.name) + " (line "
                                     + std::to_string(other.line + 1) + ") only in letter case: on Windows and on "
                                     "FAT drives both name the same files (give them the same name, or names that "
                                     "differ otherwise)", at);
            }
        }
        // stable_sort keeps the discovery order among problems on the same line.
        std::stable_sort(byLine.begin(), byLine.end(),
                         [](const CatalogProblem& a, const CatalogProblem& b) { return a.line < b.line; });
        for (CatalogProblem& problem : byLine)
            check_.problems.push_back(std::move(problem));
    }

    // An absent picture is neither counted nor reported; each exception branch counts the file,
    // since it exists but failed.
    void CheckPicture(int module, const std::string& path)
    {
        try {
            const std::optional<PictureSize> size = ReadPictureHeaderIfPresent(open_[0], path);
            if (!size)
                return;
            ++check_.filesChecked;
            // A header with height 0 is what an empty file yields here.
            if (size->height == 0)
                Add(path, 0, "an empty file: start-up stops here with \"Division by zero\" (put the picture in it, "
                             "or delete it)", module);
        } catch (const EPictureTooLarge& error) {
            ++check_.filesChecked;
            std::string message = error.what();
            // The exception's message begins with the picture and its path, which the problem
            // already carries in its file field.
            const std::string prefix = "Picture " + path + " ";
            if (message.starts_with(prefix))
                message.erase(0, prefix.size());
            Add(path, 0, message + ", so start-up stops here (save it with fewer pixels)", module);
        } catch (const EJPEG& error) {
            ++check_.filesChecked;
            // Opens the file again to name the format it is in, if it is one of the known ones.
            const std::string format = OtherPictureFormat(path);
            if (!format.empty())
                Add(path, 0, "a " + format + " picture, not a JPEG one: pictures are read only as JPEG, and start-up "
                             "stops here (save it as JPEG)", module);
            else
                Add(path, 0, "the picture cannot be read (JPEG error #" + std::to_string(error.Code()) + "): it is "
                             "damaged or no JPEG file, and start-up stops here (save it again as JPEG)", module);
        } catch (const EFOpenError& error) {
            ++check_.filesChecked;
            Add(path, 0, OpenFailure(error, path), module);
        }
    }

    // The file's text, or nothing when it is absent or could not be read
    // (then said).
    std::optional<FileText> ReadText(int module, const platform::OpenFolder& folder, const std::string& path,
                                     std::size_t budget)
    {
        // The identity is filled by the read but not used by the check.
        std::optional<std::string> bytes;
        try {
            platform::FileIdentity identity;
            bytes = ReadFileBytesIfPresent(folder, path, budget, identity);
        } catch (const EFOpenError& error) {
            ++check_.filesChecked;
            Add(path, 0, OpenFailure(error, path), module);
            return std::nullopt;
        }
        // Absent file: nothing to count or report.
        if (!bytes)
            return std::nullopt;
        ++check_.filesChecked;
        // Tested on the raw bytes, because DecodeFile takes them by move.
        const bool utf8Mark = bytes->starts_with("\xEF\xBB\xBF");
        FileText text = DecodeFile(std::move(*bytes));
        if (utf8Mark)
            Add(path, 0, "starts with a UTF-8 byte-order mark, which older versions of Plugdex read as text (save it "
                         "as UTF-8 without the mark if an older version reads this catalog)", module);
        // A NUL cut is reported on the line where the shown text ends, the line holding the NUL;
        // any other cut is reported as bad UTF-16 after its mark. The cut text is still returned,
        // so later checks see what would be shown.
        if (text.cut == "Cut at a NUL byte")
            Add(path, LineAt(text.text, text.text.size()), "a NUL byte: nothing behind it is shown, and the file "
                                                           "cannot be changed in the program (delete it)", module);
        else if (!text.cut.empty())
            Add(path, 0, "holds bytes that are not UTF-16 behind its UTF-16 mark, so it cannot be changed in the "
                         "program (save it again as UTF-16 or UTF-8)", module);
        return text;
    }

    void CheckDescription(int module, const std::string& path)
    {
        const std::optional<FileText> text = ReadText(module, open_[1], path, kDescriptionBudget);
        if (!text)
            return;
        // Line breaks are normalized before counting UTF-16 units, so the length is what the memo
        // would hold.
        const std::size_t length = Utf16Length(NormalizeLineBreaks(text->text));
        if (length > options_.descriptionCapacity)
            Add(path, 0, std::to_string(length) + " characters, more than the description box holds ("
                             + std::to_string(options_.descriptionCapacity) + "): start-up stops here with \"Text "
                             "exceeds memo capacity\" (shorten it)", module);
    }

    void CheckPrices(int module, const std::string& path)
    {
        const std::optional<FileText> text = ReadText(module, open_[2], path, kPriceFileBudget);
        if (!text)
            return;
        // Rows are numbered from 1; held is a copy because SplitFields takes a std::string.
        int line = 0;
        TextList fields;
        std::string held;
        ForEachLine(text->text, [&](std::string_view row) {
            ++line;
            held.assign(row);
            SplitFields(held, fields);
            // Each row gets at most one of the empty, no-price, not-a-number and too-large
            // problems, and every branch returns true so the walk goes on and one file reports all
            // its bad rows.
            if (fields.Empty()) {
                Add(path, line, EmptyOfferLineProblem(), module);
                return true;
            }
            if (fields.Count() < 2) {
                Add(path, line, NoPriceProblem(fields.Get(0)), module);
                return true;
            }
            const std::string& price = fields.Get(1);
            try {
                // Only parsing is wanted: its exceptions select the problem, and the value is
                // dropped.
                PriceValue(price);
            } catch (const EConvertError&) {
                Add(path, line, NotANumberProblem(price), module);
                return true;
            } catch (const EOverflow&) {
                Add(path, line, TooLargePriceProblem(price), module);
                return true;
            }
            // "Acme,1,250.00" reads as a price of 1 with a note "250.00".
            if (fields.Count() >= 3 && IsDigits(price, 1, 3) && fields.Get(2).size() >= 3
                && IsDigits(std::string_view(fields.Get(2)).substr(0, 3), 3, 3)
                && (fields.Get(2).size() == 3 || fields.Get(2)[3] == DecimalSeparator())) {
                // Reached when the price has one to three digits and the third field starts with
                // three digits and ends there or goes on with the decimal separator. With "." as
                // separator, "Acme,1,250.00" qualifies; "Acme,12,5" does not, its third field
                // being shorter than three.
                Add(path, line, "the price reads as " + Quoted(price) + ", and " + Quoted(fields.Get(2))
                                    + " as a note behind it (if the price is " + price + "," + fields.Get(2)
                                    + ", write it in quotes: \"" + price + "," + fields.Get(2) + "\")",
                    module);
            }
            return true;
        });
    }

    // kind is 0 for pictures, 1 for descriptions and 2 for prices, indexing expected_ and open_
    // alike.
    void CheckFolder(int kind, const std::string& folder, const std::string& extension, const std::string& what)
    {
        const std::map<std::string, int>& expected = expected_[kind];
        const std::vector<platform::FolderEntry> entries = platform::ListFolder(folder);
        std::set<std::string> present;
        for (const platform::FolderEntry& entry : entries)
            if (!entry.isFolder)
                present.insert(entry.name);
        std::map<std::string, std::string> byFolded; // folded name of a module -> its file's name
        // Keyed by the folded stem of each expected file; when two expected names fold alike,
        // emplace keeps the first.
        for (const auto& held : expected)
            byFolded.emplace(FoldCase(held.first.substr(0, held.first.size() - extension.size())), held.first);

        for (const platform::FolderEntry& entry : entries) {
            const std::string& name = entry.name;
            const std::string path = platform::JoinPath(folder, name);
            const auto own = expected.find(name);
            // A folder is reported only when it holds the very name a module's file is looked for
            // under; other folders are passed over.
            if (entry.isFolder) {
                if (own != expected.end())
                    Add(path, 0, "a folder where a file of the module is looked for, so the module has none (rename "
                                 "the folder)", own->second);
                continue;
            }
            // Files that file managers and our own saving leave behind.
            if (own != expected.end() || name.starts_with(".") || name == "Thumbs.db" || name == "desktop.ini")
                continue;
            ++check_.filesChecked;
            // Conflict copies are only looked for among descriptions and prices, since only those
            // are saved.
            if (kind != 0 && IsConflictCopy(name)) {
                Add(path, 0, "a copy kept when another program changed the file while Plugdex had it open (compare "
                             "the two and delete this one)");
                continue;
            }
            // The stem runs to the last dot, so "Amp.v2.txt" gives stem "Amp.v2" and extension
            // ".txt".
            const std::size_t dot = name.rfind('.');
            const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
            const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
            const auto match = byFolded.find(FoldCase(stem));
            if (match == byFolded.end()) {
                Add(path, 0, "no module is named " + Quoted(stem) + ", so the file is not shown (add the module, or "
                             "move the file out of the folder)");
                continue;
            }
            const std::string& meant = match->second;
            const int module = expected.at(meant);
            const std::string meantPath = platform::JoinPath(folder, meant);
            // On a file system that folds case, the file is the one read.
            if (IsExistingFile(meantPath) && platform::IdentityOf(meantPath) == platform::IdentityOf(path))
                continue;
            std::string message = "not shown: " + what + " are read only as " + Quoted(meant);
            const std::string foldedExt = FoldCase(ext);
            // Only the picture case uses this, where ".jpeg" counts as JPEG too, so a ".jpeg"
            // picture is told to be renamed rather than saved as JPEG.
            const bool sameKind = foldedExt == extension || (kind == 0 && foldedExt == ".jpeg");
            if (present.count(meant) != 0)
                message += ", which is there too (delete the one not meant)";
            else if (!sameKind && kind == 0)
                message += " in JPEG (save it as JPEG under that name)";
            else
                message += " (rename the file)";
            Add(path, 0, message, module);
        }
    }

    static bool IsConflictCopy(const std::string& name)
    {
        // Skips the 10 chars of ".conflict-" and drops the 4 of ".txt"; the stamp may run past 15
        // chars, so a numbered name such as "Amp.conflict-YYYYMMDD-HHMMSS-2.txt" still matches.
        const std::size_t at = name.rfind(".conflict-");
        if (at == std::string::npos || !name.ends_with(".txt"))
            return false;
        const std::string stamp = name.substr(at + 10, name.size() - at - 14);
        return stamp.size() >= 15 && IsDigits(stamp.substr(0, 8), 8, 8) && stamp[8] == '-'
            && IsDigits(stamp.substr(9, 6), 6, 6);
    }

    CheckOptions options_;
    std::string listPath_;
    ModuleFolderPaths folders_;
    // In the same order as kind: pictures, descriptions, prices.
    platform::OpenFolder open_[3]; // held open while the modules' files are read
    std::map<std::string, int> expected_[3]; // file name -> first module, per folder
    CatalogCheck check_;
};

} // namespace

// Errors from reading the list or listing a folder are not caught here and reach the caller.
CatalogCheck CheckCatalog(const std::string& listPath, const CheckOptions& options)
{
    return Checker(listPath, options).Run();
}

std::string EmptyOfferLineProblem()
{
    return "an empty line; every offer line needs a vendor (delete the line)";
}

std::string NoPriceProblem(const std::string& vendor)
{
    return Quoted(vendor) + " has no price; every offer needs one (write it behind the vendor, as in Acme,100)";
}

std::string NotANumberProblem(const std::string& price)
{
    // The example price uses the same decimal separator that parsing expects, so with "," it reads
    // "1250,00".
    const std::string point(1, DecimalSeparator());
    return Quoted(price) + " is not a number; write a price as digits with \"" + point + "\" before the cents, as in "
        "10 or 1250" + point + "00 (no currency sign)";
}

std::string TooLargePriceProblem(const std::string& price)
{
    return Quoted(price) + " is too large a price (write the price itself)";
}

std::string ProblemText(const CatalogProblem& problem)
{
    // Gives "file:line: message", leaving the line out when it is 0, the whole file.
    return problem.file + (problem.line > 0 ? ":" + std::to_string(problem.line) : std::string()) + ": "
        + problem.message;
}

std::string CheckSummary(const CatalogCheck& check)
{
    // Singular or plural for each count, as in "1 problem in 12 files".
    const std::size_t problems = check.problems.size();
    return std::to_string(problems) + (problems == 1 ? " problem in " : " problems in ")
        + std::to_string(check.filesChecked) + (check.filesChecked == 1 ? " file" : " files");
}

} // namespace catalog
