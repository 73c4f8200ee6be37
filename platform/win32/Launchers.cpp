#include "platform/Launchers.h"

#include "Wide.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace platform {
namespace {

// Releases a COM interface when it goes out of scope.
template <typename Interface>
class Com {
public:
    Com() = default;
    ~Com()
    {
        if (pointer_ != nullptr)
            pointer_->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Interface* operator->() const { return pointer_; }
    void** out() { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_ = nullptr;
};

// COM for the calling thread while it lives. A thread already in COM (the
// toolkit's own, or one in the multithreaded apartment) is used as it is.
class ComApartment {
public:
    ComApartment()
    {
        const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        initialized_ = SUCCEEDED(result);
        usable_ = initialized_ || result == RPC_E_CHANGED_MODE;
    }
    ~ComApartment()
    {
        if (initialized_)
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool usable() const { return usable_; }

private:
    bool initialized_ = false;
    bool usable_ = false;
};

bool WriteLink(const std::string& file, const ShellLink& link)
{
    Com<IShellLinkW> shellLink;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                  IID_IShellLinkW, shellLink.out())))
        return false;
    // The texts go in exactly as given: the link object itself drops the
    // quotes it does not keep. A property it refuses is left out and the link
    // saved with the rest, as the shell's own tools do.
    shellLink->SetIconLocation(Wide(link.iconFile).c_str(), link.iconIndex);
    shellLink->SetPath(Wide(link.path).c_str());
    shellLink->SetDescription(Wide(link.description).c_str());
    shellLink->SetWorkingDirectory(Wide(link.workingDirectory).c_str());
    shellLink->SetArguments(Wide(link.arguments).c_str());
    Com<IPersistFile> persistFile;
    if (FAILED(shellLink->QueryInterface(IID_IPersistFile, persistFile.out())))
        return false;
    return SUCCEEDED(persistFile->Save(Wide(file).c_str(), FALSE));
}

} // namespace

const char* LauncherSuffix()
{
    return ".lnk";
}

bool SaveShellLink(const std::string& file, const ShellLink& link)
{
    const ComApartment apartment;
    // The interfaces are released inside, before the apartment ends.
    return apartment.usable() && WriteLink(file, link);
}

MenuFolderResult WriteMenuFolder(const std::string& name)
{
    MenuFolderResult result;
    const std::string startMenu = StartMenuFolder();
    // Without the start menu the folder would land in the current folder.
    result.folderError = startMenu.empty() ? ERROR_PATH_NOT_FOUND : CreateFolder(JoinPath(startMenu, name), true);
    return result;
}

} // namespace platform
