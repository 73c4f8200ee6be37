#include "platform/FileAssociation.h"

#include "Wide.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cwchar>

namespace platform {
namespace {

// The per-user part of HKEY_CLASSES_ROOT: writable without elevation.
const std::string kClasses = "Software\\Classes\\";

struct Value {
    enum class Type { Text, Flags, Empty };
    std::string name; // "" for the key's default value
    Type type = Type::Text; // Flags: "EditFlags" as four bytes; Empty: no data (REG_NONE)
    std::string text;
    unsigned char flag = 0;
};

struct Step {
    std::string key; // below kClasses
    std::vector<Value> values;
};

Value Default(const std::string& text)
{
    return {"", Value::Type::Text, text, 0};
}

Value EditFlags(unsigned char flag)
{
    return {"EditFlags", Value::Type::Flags, {}, flag};
}

// An empty part would make the path name a key higher up, Software\Classes
// itself for an empty extension.
bool IsKeyPath(const std::string& key)
{
    return !key.empty() && key.front() != '\\' && key.back() != '\\' && key.find("\\\\") == std::string::npos;
}

std::vector<Step> Steps(const FileAssociation& a)
{
    const std::string id = a.open.id;
    std::vector<Step> steps = {
        {a.extension, {Default(id)}},
        // How a program enters the type's "Open with" list, from where the
        // user can make it the default the classes keys cannot overrule.
        {a.extension + "\\OpenWithProgids", {Value {id, Value::Type::Empty, {}, 0}}},
        {id, {Default(a.comment), EditFlags(0)}},
        {id + "\\DefaultIcon", {Default(a.iconFile + ",0")}},
        {id + "\\shell", {Default("")}},
    };
    for (const FileCommand* command : {&a.open, &a.edit}) {
        if (command == &a.edit && command->id.empty())
            continue;
        const std::string verb = id + "\\shell\\" + command->verb;
        steps.push_back({verb, {EditFlags(1)}});
        steps.push_back({verb + "\\command", {Default("\"" + command->program + "\" \"%1\"")}});
    }
    return steps;
}

bool SetValue(HKEY key, const Value& value)
{
    const std::wstring name = Wide(value.name);
    if (value.type == Value::Type::Empty)
        return ::RegSetValueExW(key, name.c_str(), 0, REG_NONE, nullptr, 0) == ERROR_SUCCESS;
    if (value.type == Value::Type::Flags) {
        const BYTE data[4] = {value.flag, 0, 0, 0};
        return ::RegSetValueExW(key, name.c_str(), 0, REG_BINARY, data, sizeof data) == ERROR_SUCCESS;
    }
    // The terminating zero is part of the data, as readers of REG_SZ expect;
    // the empty text is that zero alone.
    const std::wstring text = Wide(value.text);
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes)
        == ERROR_SUCCESS;
}

} // namespace

std::vector<AssociationFailure> WriteFileAssociation(const FileAssociation& association)
{
    std::vector<AssociationFailure> failures;
    for (const Step& step : Steps(association)) {
        HKEY key = nullptr;
        if (!IsKeyPath(step.key)
            || ::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(kClasses + step.key).c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                != ERROR_SUCCESS) {
            failures.push_back(
                {AssociationFailure::Kind::CannotCreateKey, "HKEY_CURRENT_USER\\" + kClasses + step.key, 0});
            continue;
        }
        bool stop = false;
        for (const Value& value : step.values) {
            if (!SetValue(key, value)) {
                failures.push_back({AssociationFailure::Kind::CannotSetValue, value.name, 0});
                stop = true;
                break;
            }
        }
        ::RegCloseKey(key);
        if (stop)
            break;
    }
    // Explorer caches the types' icons and commands until told.
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return failures;
}

AssociationCheck CheckFileAssociation(const FileAssociation& association)
{
    // The shell's own answer, which also weighs the user's "Always use this
    // app" choice (Explorer\FileExts\<extension>\UserChoice): no program may
    // write that since Windows 8, and it wins over the classes keys.
    AssociationCheck check;
    std::wstring executable(32768, L'\0');
    DWORD length = static_cast<DWORD>(executable.size());
    if (FAILED(::AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE, Wide(association.extension).c_str(),
                                   L"open", executable.data(), &length)))
        return check;
    executable.resize(::wcsnlen(executable.c_str(), executable.size()));
    if (executable.empty())
        return check;
    check.program = Narrow(executable);
    const auto full = [](const std::wstring& path) {
        std::wstring buffer(32768, L'\0');
        const DWORD n =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        return n == 0 || n >= buffer.size() ? path : buffer.substr(0, n);
    };
    const std::wstring theirs = full(executable);
    const std::wstring ours = full(Wide(association.open.program));
    const bool same = ::CompareStringOrdinal(theirs.c_str(), static_cast<int>(theirs.size()), ours.c_str(),
                                             static_cast<int>(ours.size()), TRUE)
        == CSTR_EQUAL;
    check.state = same ? AssociationCheck::State::Ours : AssociationCheck::State::Other;
    return check;
}

} // namespace platform
