#include "platform/TextEditor.h"

#include "Wide.h"
#include "platform/FileSystem.h"

#include <windows.h>

namespace platform {

std::string SystemProgramFolder()
{
    wchar_t folder[MAX_PATH + 1] = {};
    // The system's own folder: under Remote Desktop GetWindowsDirectoryW
    // gives the user's private one, which holds no Notepad.
    const UINT length = ::GetSystemWindowsDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return {};
    return Narrow(std::wstring(folder, length));
}

std::string DefaultTextEditor()
{
    const std::string folder = SystemProgramFolder();
    if (folder.empty())
        return {};
    // Editions without Notepad exist; the user then picks an editor.
    const std::string editor = folder + "\\Notepad.exe";
    return IsRegularFile(editor) ? editor : std::string();
}

} // namespace platform
