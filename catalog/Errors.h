// The error kinds of the catalog programs. Each carries the exact message a
// user sees; the programs' error report adds nothing but the closing full stop
// (ReportText).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace catalog {

// Base of every error kind; what() is the message. A message that names no
// file ("JPEG error #41", "Division by zero") can leave a user with thousands
// of files guessing, so whoever knows the file it concerns attaches it: the
// error report shows it as a line of its own below the message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }

    // The file the error concerns when the message does not name it; empty
    // when unknown or when the message names it.
    const std::string& File() const { return file_; }
    void SetFile(std::string path) { file_ = std::move(path); }

    // Where in File() it failed and what is wrong there, in plain words, for
    // a message that names neither (the line from 1; 0 for none).
    int Line() const { return line_; }
    const std::string& Detail() const { return detail_; }
    void SetWhere(int line, std::string detail)
    {
        line_ = line;
        detail_ = std::move(detail);
    }

private:
    std::string file_;
    int line_ = 0;
    std::string detail_;
};

// The error report's second line: the file, ", line N" where there is one,
// and ": " and the detail where there is one; empty without a file.
std::string SecondLine(const Exception& error);

// Attaches path to error when it carries no file yet and its message does not
// already name it. Other exceptions pass unchanged.
void AttachFile(std::exception& error, const std::string& path);

// "Cannot open file %s", the path exactly as the caller gave it.
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& path);

protected:
    EFOpenError(const std::string& path, const std::string& why);
};

// A file that is there but is refused on purpose, so it can neither hang a
// program nor exhaust its memory: "Cannot open file %s: not a regular file"
// (a FIFO, a device, a socket) or "Cannot open file %s: larger than <budget>"
// (the budget as "16 MiB", or in bytes when not whole MiB).
class EFOpenRefused : public EFOpenError {
public:
    static EFOpenRefused NotRegular(const std::string& path);
    static EFOpenRefused TooLarge(const std::string& path, std::size_t budget);

private:
    using EFOpenError::EFOpenError;
};

// "Cannot create file %s", the path exactly as the caller gave it. KeptAside:
// the same, and that the file's previous contents are now at aside (a
// replace that stopped half way on Windows and could not be undone).
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& path);
    static EFCreateError KeptAside(const std::string& path, const std::string& aside);

private:
    struct Text {
        std::string message;
    };
    explicit EFCreateError(Text text);
};

// "Stream write error". With a path, the file it concerns (File()), which
// the report shows as its second line.
class EWriteError : public Exception {
public:
    EWriteError();
    explicit EWriteError(const std::string& path);
};

// "List index out of bounds (%d)".
class EStringListError : public Exception {
public:
    explicit EStringListError(long long index);
};

// Conversion failures: "'%s' is not a valid floating point value" and
// "'%s' is not a valid integer value" (see the factory functions).
class EConvertError : public Exception {
public:
    explicit EConvertError(const std::string& message) : Exception(message) {}
    static EConvertError NotAFloat(const std::string& text);
    static EConvertError NotAnInteger(const std::string& text);
};

// "Text exceeds memo capacity".
class EInvalidOperation : public Exception {
public:
    EInvalidOperation();
};

// "JPEG error #%d" with libjpeg's message code.
class EJPEG : public Exception {
public:
    explicit EJPEG(int code);
    int Code() const { return code_; }

protected:
    EJPEG(int code, const std::string& message) : Exception(message), code_(code) {}

private:
    int code_;
};

// A picture whose decode would need more memory than a picture may take:
// "Picture <path> needs <n> MiB to decode, more than <budget> MiB", with
// libjpeg's code for insufficient memory as its Code().
class EPictureTooLarge : public EJPEG {
public:
    EPictureTooLarge(const std::string& path, unsigned long long neededBytes, unsigned long long budgetBytes);
};

// "Division by zero".
class EZeroDivide : public Exception {
public:
    EZeroDivide();
};

// "Floating point overflow".
class EOverflow : public Exception {
public:
    EOverflow();
};

// Input/output failures of the setup tool: "I/O error %d" and the named
// messages for the common system error codes.
class EInOutError : public Exception {
public:
    explicit EInOutError(const std::string& message) : Exception(message) {}
};

// The text of the error report: the message with a full stop appended when
// its last byte sorts after "." (so "Stream write error." but
// "List index out of bounds (2)").
std::string ReportText(const std::string& message);

// The error report's title: the program file's name without folder and
// extension, its first letter in upper case and every later one in lower case
// ("pdInstall" gives "Pdinstall").
std::string ApplicationTitle(const std::string& programPath);

} // namespace catalog
