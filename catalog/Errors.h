// The error kinds of the catalog programs. Each carries the exact message a
// user sees; the programs' error report adds nothing but the closing full stop
// (ReportText).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace catalog {

// Base of every error kind; what() is the message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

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

// "Cannot create file %s", the path exactly as the caller gave it.
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& path);
};

// "Stream write error".
class EWriteError : public Exception {
public:
    EWriteError();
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

private:
    int code_;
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
