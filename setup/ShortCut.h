// TShortCut: one shortcut being made, with the operations of the Windows shell
// link it stands for. The texts are kept as given (quoted as the caller
// quotes them); the platform turns them into a desktop entry launcher when
// saved.
#pragma once

#include "platform/Launchers.h"

#include <string>

class TShortCut {
public:
    void SetPath(const std::string& text);
    void SetDescription(const std::string& text);
    void SetWorkingDirectory(const std::string& text);
    void SetArguments(const std::string& text);

    // "file,index": the icon file is the text before the first comma and the
    // index the integer after it (0 without a comma). The index is read before
    // anything is set: text after the comma that is no integer throws
    // EConvertError("'<text after the comma>' is not a valid integer value").
    void SetIconLocation(const std::string& text);

    // Writes the launcher to name, replacing a file of that name. Throws
    // EFCreateError("Cannot create file <name>") when it cannot be written.
    void SaveTo(const std::string& name);

    const platform::ShellLink& Link() const { return link_; }

private:
    platform::ShellLink link_;
};

// The integer a text reads as: blanks before it, a sign, then decimal digits
// or hexadecimal ones after "$" or "0x", within 32 bits. Throws EConvertError
// ("'<text>' is not a valid integer value") for anything else.
int ReadInteger(const std::string& text);
