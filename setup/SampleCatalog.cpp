/*
 * Copies the sample catalog installed beside the programs into the user's catalogs folder.
 * ProvideSampleCatalog first refuses empty paths, a sample that lists nothing, and a catalogs
 * folder where a component list is already found. Otherwise CopyFolder walks the sample
 * recursively, skipping links and any target name already taken, and reads each file whole within
 * a budget before writing it. A failed entry does not stop the walk; the result says only whether
 * every entry succeeded.
 */
#include "SampleCatalog.h"

#include "CatalogSearch.h"

#include "platform/DirectorySearch.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/ProgramLocation.h"

namespace setup {
namespace {

// Beyond any picture of a module; a larger file is no part of a sample.
constexpr std::size_t kSampleFileBudget = 64u << 20;

bool CopyFolder(const std::string& from, const std::string& to)
{
    if (platform::CreateFolder(to, true) != 0)
        return false;
    bool copied = true;
    for (const platform::FolderEntry& entry : platform::ListFolder(from)) {
        if (entry.isLink)
            continue;
        const std::string source = platform::JoinPath(from, entry.name);
        const std::string target = platform::JoinPath(to, entry.name);
        if (entry.isFolder) {
            // The recursive call comes first so it always runs: one failed subfolder never
            // short-circuits the copy of the rest.
            copied = CopyFolder(source, target) && copied;
            continue;
        }
        if (platform::NamesAnything(target))
            continue;
        std::string bytes;
        copied = platform::ReadWholeFile(source, bytes, kSampleFileBudget) == platform::ReadResult::Ok
            && platform::ReplaceFile(target, bytes) == platform::ReplaceResult::Ok && copied;
    }
    return copied;
}

bool HoldsComponentList(const std::string& folder)
{
    bool found = false;
    // The progress callback answers !found, asking the search to go on only until the first list
    // is seen.
    FindComponentLists(folder, [&](const FoundList&) { found = true; }, [&](const SearchProgress&) { return !found; });
    return found;
}

} // namespace

std::string InstalledSampleCatalog()
{
    const std::string programs = platform::RunningProgramFolder();
    return programs.empty() ? std::string() : platform::JoinPath(programs, "Sample Catalog");
}

bool ProvideSampleCatalog(const std::string& sample, const std::string& catalogs)
{
    if (sample.empty() || catalogs.empty() || platform::ListFolder(sample).empty() || HoldsComponentList(catalogs))
        return false;
    return CopyFolder(sample, platform::JoinPath(catalogs, "Sample Catalog"));
}

} // namespace setup
