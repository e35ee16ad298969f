#pragma once
// A growable byte buffer: the journal store, the project and exchange files and the settings file
// are built in one before they are written. Beside it, the stream functions that write and read
// raw little-endian values and length-prefixed strings at a caller-owned read position.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <cstdint>

class Block {
public:
    // A new block has room for 1024 bytes and holds none.
    Block();
    Block(const Block& other);
    Block(Block&& other) noexcept;
    Block& operator=(const Block& other);
    Block& operator=(Block&& other) noexcept;
    ~Block();

    // Makes room for at least n bytes. The capacity never shrinks.
    void Reserve(uint32_t n);
    // Makes the block n bytes long; bytes that become part of it are zero.
    void SetLength(uint32_t n);
    void Append(const void* bytes, uint32_t n);
    // Empties the block and keeps its room.
    void Clear();
    // Removes n bytes at `offset`; the bytes behind move down. Throws Exception with an empty
    // message, leaving the block unchanged, when the range passes the end.
    void Erase(uint32_t offset, uint32_t n);

    void AppendText(const AnsiString& text);
    // The text followed by CR LF.
    void AppendLine(const AnsiString& text);
    void AppendXmlEscaped(const AnsiString& text);
    // "2013-04-05 06:07:08": milliseconds are dropped.
    void AppendDateTime(TDateTime value);

    char* Data() { return Bytes; }
    const char* Data() const { return Bytes; }
    uint32_t Length() const { return Used; }
    uint32_t Capacity() const { return Room; }
    // The bytes in use, for writing the block to a file.
    AnsiString ToString() const { return AnsiString(Bytes, Used); }

private:
    char* Bytes;
    uint32_t Room;
    uint32_t Used;
};

// Stream form: a raw value is its little-endian bytes; a string is a signed 32-bit count of its
// characters plus one, the characters and a NUL (the empty string is 01 00 00 00 00).
void AppendBytes(Block& block, const void* bytes, uint32_t n);
void AppendString(Block& block, const AnsiString& text);
void AppendInt32(Block& block, int32_t value);
void AppendDouble(Block& block, double value);
void AppendByte(Block& block, uint8_t value);

// Reads n bytes at `position` and moves the position on by n.
// A read that starts at or behind the end of the data copies nothing and leaves `destination`
// as it was, so the values a file of an older, shorter layout lacks keep the defaults the caller
// set before reading. A read that starts inside the data but runs past its end, or whose end
// lies beyond 4 GiB, is damaged data: EReadError, nothing copied, the position unchanged.
void ReadBytes(const Block& block, uint32_t& position, void* destination, uint32_t n);
// Reads a string written by AppendString. A count behind the end of the data gives the empty
// text (the position still moves by 4). A count below 0 or above 5000 throws Exception
// "String size is <count>" with the position just past the count; characters that run past the
// end throw EReadError.
AnsiString ReadString(const Block& block, uint32_t& position);
// Typed reads with the same rules as ReadBytes: the value is left alone behind the end.
void ReadInt32(const Block& block, uint32_t& position, int32_t& value);
void ReadDouble(const Block& block, uint32_t& position, double& value);
void ReadByte(const Block& block, uint32_t& position, uint8_t& value);
