#pragma once
// Failures carry a message a user can act on; the code that talks to the user shows it.
#include "platform/core/AnsiString.h"

#include <cerrno>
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
    explicit EFileError(AnsiString message = {}, int code = 0)
        : Exception(std::move(message)), Code(code) {}
    // The disk, a quota or a file-size limit had no room: making room is what helps.
    bool NoRoom() const { return Code == ENOSPC || Code == EDQUOT || Code == EFBIG; }

    int Code; // the system's error number; 0 when there is none
};

// Bytes that do not have the layout their reader expects (too short, a count running past the end).
class EReadError : public Exception {
public:
    using Exception::Exception;
};
