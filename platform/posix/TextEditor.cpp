/*
 * Picks a graphical text editor by searching a path list for each name of a fixed list, in list
 * order, and returning the first full path found; an empty string means none was found.
 */
#include "platform/TextEditor.h"

#include "platform/ProgramLocation.h"

#include <cstdlib>

namespace platform {

const std::vector<std::string>& KnownTextEditors()
{
    // The order here is the order of preference.
    static const std::vector<std::string> editors = {
        "gnome-text-editor", "gedit", "kate", "kwrite", "mousepad",
        "xed", "pluma", "leafpad", "featherpad", "geany",
    };
    return editors;
}

std::string FindGraphicalTextEditor(const std::string& searchPath)
{
    for (const std::string& editor : KnownTextEditors()) {
        if (std::string path = FindProgram(editor, searchPath); !path.empty())
            return path;
    }
    return {};
}

std::string FindGraphicalTextEditor()
{
    const char* path = std::getenv("PATH");
    return FindGraphicalTextEditor(path ? path : "/usr/local/bin:/usr/bin:/bin");
}

std::string SystemProgramFolder()
{
    return "/usr/bin";
}

std::string DefaultTextEditor()
{
    return FindGraphicalTextEditor();
}

} // namespace platform
