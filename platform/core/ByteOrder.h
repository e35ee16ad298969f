#pragma once
// Little-endian fields in byte buffers: records and files are written field by field, never by
// copying a struct, and every read checks the bytes left first.
#include "platform/core/AnsiString.h"

#include <cstddef>
#include <cstdint>

// Appends fields to a byte string.
class ByteWriter {
public:
    ByteWriter() = default;
    explicit ByteWriter(AnsiString initial) : Data(std::move(initial)) {}

    void WriteInt8(int8_t value);
    void WriteUInt8(uint8_t value);
    void WriteInt16(int16_t value);
    void WriteInt32(int32_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt64(int64_t value);
    // IEEE-754 binary64, little-endian.
    void WriteDouble(double value);
    void WriteBytes(const void* data, size_t size);
    void WriteBytes(const AnsiString& bytes) { Data += bytes; }

    const AnsiString& Bytes() const { return Data; }
    AnsiString Take() { return std::move(Data); }
    size_t Size() const { return Data.size(); }

private:
    void Append(uint64_t value, int size);
    AnsiString Data;
};

// Reads fields from a byte range it does not own. A read that needs more bytes than are left
// raises EReadError and leaves the position where it was.
class ByteReader {
public:
    ByteReader(const char* data, size_t size) : Data(data), Size(size) {}
    explicit ByteReader(const AnsiString& bytes) : Data(bytes.data()), Size(bytes.size()) {}

    int8_t ReadInt8();
    uint8_t ReadUInt8();
    int16_t ReadInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    double ReadDouble();
    // `count` may come straight from a file: it is checked against the bytes left before anything
    // is allocated, and a negative count is refused.
    AnsiString ReadBytes(int64_t count);
    void Skip(int64_t count);

    size_t Position() const { return Pos; }
    size_t Left() const { return Size - Pos; }
    bool AtEnd() const { return Pos >= Size; }

private:
    // Checks that `count` bytes are left; throws EReadError otherwise.
    void Need(int64_t count) const;
    uint64_t Take(int size);

    const char* Data;
    size_t Size;
    size_t Pos = 0;
};
