#include "platform/FileName.h"

#include "Wide.h"

#include <array>
#include <string>
#include <string_view>

namespace platform {

namespace {

// The system opens a device for these, whatever folder or suffix they have.
bool IsDeviceName(std::wstring_view name)
{
    // "NUL.txt" and "nul .txt" are the device too: only what comes before the
    // first dot counts, without its trailing blanks.
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ')
        name.remove_suffix(1);
    std::wstring upper(name);
    for (wchar_t& c : upper)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    static constexpr std::array<std::wstring_view, 4> plain {L"CON", L"PRN", L"AUX", L"NUL"};
    for (const std::wstring_view device : plain)
        if (upper == device)
            return true;
    if (upper.size() != 4 || (upper.compare(0, 3, L"COM") != 0 && upper.compare(0, 3, L"LPT") != 0))
        return false;
    // The superscript digits count as well.
    const wchar_t digit = upper[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

} // namespace

bool CanBeFileName(std::string_view name, std::string_view suffix)
{
    // Every UTF-16 unit comes from at most three bytes: anything longer has
    // more than 255 units.
    if (name.size() + suffix.size() > 3 * 255)
        return false;
    const std::wstring wide = Wide(std::string(name).append(suffix));
    if (wide.empty() || wide.size() > 255 || wide == L"." || wide == L"..")
        return false;
    for (const wchar_t c : wide)
        if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
            return false;
    if (wide.back() == L'.' || wide.back() == L' ')
        return false;
    return !IsDeviceName(wide);
}

} // namespace platform
