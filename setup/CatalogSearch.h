// The search for component lists below a folder, as plain functions: the
// window shows the progress and offers to stop, the walk only asks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace setup {

// True for a name whose extension (from its last ".") is ".tek" in any
// letter case.
bool IsComponentListName(const std::string& name);

struct FoundList {
    std::string folder; // as the walk built it: the start folder, "/", names
    std::string file;   // the name in that folder
};

struct SearchProgress {
    const std::string& folder; // about to be searched
    std::size_t foldersSearched = 0;
    std::size_t listsFound = 0;
};

// Walks folder depth first in ListFolder's order: every file whose name
// IsComponentListName goes to found, every folder is entered where it comes
// in that order, except folders whose names begin with "." and links to
// folders; hidden files are included. progress, if set, is asked before each
// folder is read and ends the walk by returning false; the lists passed to
// found so far stand. Returns false when it was ended that way.
bool FindComponentLists(const std::string& folder, const std::function<void(const FoundList&)>& found,
                        const std::function<bool(const SearchProgress&)>& progress = {});

} // namespace setup
