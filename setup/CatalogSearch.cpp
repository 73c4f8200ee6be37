/*
 * Walks a folder tree depth first through the recursive Walk::Search, which counts the folders
 * entered and the lists found and hands each ".tek" file to the found callback. progress is asked
 * before each folder is read; a false from it, at any depth, unwinds every pending call with
 * false.
 */
#include "CatalogSearch.h"

#include "platform/DirectorySearch.h"
#include "platform/Paths.h"

namespace setup {
namespace {

struct Walk {
    // References to the caller's functions, so a Walk must not outlive the FindComponentLists
    // call.
    const std::function<void(const FoundList&)>& found;
    const std::function<bool(const SearchProgress&)>& progress;
    std::size_t folders = 0;
    std::size_t lists = 0;

    bool Search(const std::string& folder)
    {
        // The counts exclude this folder: the first call reports 0 folders and 0 lists.
        if (progress && !progress(SearchProgress{folder, folders, lists}))
            return false;
        ++folders;
        for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
            if (entry.isFolder) {
                // A false from a nested search returns at once, leaving this folder's remaining
                // entries unread.
                if (!entry.isLink && entry.name.front() != '.' && !Search(platform::JoinPath(folder, entry.name)))
                    return false;
                continue;
            }
            if (IsComponentListName(entry.name)) {
                ++lists;
                found(FoundList{folder, entry.name});
            }
        }
        return true;
    }
};

} // namespace

bool IsComponentListName(const std::string& name)
{
    const auto dot = name.find_last_of('.');
    // "a.b.tek" gives ".tek" and matches; "tek" has no dot and fails; ".tek" alone matches.
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot);
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return extension == ".TEK";
}

bool FindComponentLists(const std::string& folder, const std::function<void(const FoundList&)>& found,
                        const std::function<bool(const SearchProgress&)>& progress)
{
    Walk walk{found, progress};
    return walk.Search(folder);
}

} // namespace setup
