#include "platform/TextEditor.h"

#include "Wide.h"
#include "platform/FileSystem.h"

#include <windows.h>

namespace platform {

std::string DefaultTextEditor()
{
    wchar_t folder[MAX_PATH + 1] = {};
    // The system's own folder: under Remote Desktop GetWindowsDirectoryW
    // gives the user's private one, which holds no Notepad.
    const UINT length = ::GetSystemWindowsDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return {};
    // Editions without Notepad exist; the user then picks an editor.
    const std::string editor = Narrow(std::wstring(folder, length)) + "\\Notepad.exe";
    return IsRegularFile(editor) ? editor : std::string();
}

} // namespace platform
