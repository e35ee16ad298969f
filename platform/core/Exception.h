#pragma once
// Failures carry a message a user can act on; the code that talks to the user shows it.
#include "platform/core/AnsiString.h"

#include <stdexcept>

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message = {}) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    AnsiString Message;
};

// A text that is not a number, or a date that does not exist.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file or folder that cannot be opened, read or written (including a sharing conflict).
class EFileError : public Exception {
public:
    using Exception::Exception;
};

// Bytes that do not have the layout their reader expects (too short, a count running past the end).
class EReadError : public Exception {
public:
    using Exception::Exception;
};
