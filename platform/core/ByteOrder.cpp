/*
 * Turns numbers into little-endian bytes and back, whatever the byte order of the machine. The
 * typed writers all go through Append and the typed readers through Take, which shift bytes
 * instead of copying memory. Reads call Need before they touch the data or move Pos, so Pos never
 * passes Size and a failed read can be caught with the position intact.
 */
#include "platform/core/ByteOrder.h"

#include "platform/core/Exception.h"

#include <cstring>
#include <string>

// Low byte first: 0x0102 with size 2 appends 02 01. The size must not exceed 8, or the shift would
// pass the width of value.
void ByteWriter::Append(uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        Data += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void ByteWriter::WriteInt8(int8_t value) {
    Append(static_cast<uint8_t>(value), 1);
}
void ByteWriter::WriteUInt8(uint8_t value) {
    Append(value, 1);
}
void ByteWriter::WriteInt16(int16_t value) {
    Append(static_cast<uint16_t>(value), 2);
}
void ByteWriter::WriteInt32(int32_t value) {
    Append(static_cast<uint32_t>(value), 4);
}
void ByteWriter::WriteUInt32(uint32_t value) {
    Append(value, 4);
}
void ByteWriter::WriteInt64(int64_t value) {
    Append(static_cast<uint64_t>(value), 8);
}

void ByteWriter::WriteDouble(double value) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    // Copies the bit pattern, not the number: 1.0 becomes 0x3FF0000000000000 and ends in the bytes
    // F0 3F.
    std::memcpy(&bits, &value, sizeof bits);
    Append(bits, 8);
}

// No length is stored, so the reader must learn the count elsewhere. With size 0 data may be null.
void ByteWriter::WriteBytes(const void* data, size_t size) {
    if (size > 0)
        Data.append(static_cast<const char*>(data), size);
}

void ByteReader::Need(int64_t count) const {
    // Tested first because the unsigned cast below would turn a negative count into a huge one.
    // With 10 bytes, Pos 8 and count 4, the second message reports 2 more needed.
    if (count < 0)
        throw EReadError("record data holds a negative length (" + std::to_string(count) +
                         ") at byte " + std::to_string(Pos));
    // Compared in unsigned 64-bit arithmetic: Left() never overflows and count is non-negative.
    if (static_cast<uint64_t>(count) > static_cast<uint64_t>(Left()))
        throw EReadError("record data ends after " + std::to_string(Size) + " bytes, " +
                         std::to_string(static_cast<uint64_t>(count) - Left()) +
                         " more needed at byte " + std::to_string(Pos));
}

uint64_t ByteReader::Take(int size) {
    Need(size);
    // Each byte passes through unsigned char, since a signed 0x80 would spread ones over the
    // higher bytes. The callers' narrowing casts restore the sign: FE FF gives 0xFFFE, read as
    // int16_t -2.
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |=
            static_cast<uint64_t>(static_cast<unsigned char>(Data[Pos + static_cast<size_t>(i)]))
            << (8 * i);
    Pos += static_cast<size_t>(size);
    return value;
}

int8_t ByteReader::ReadInt8() {
    return static_cast<int8_t>(Take(1));
}
uint8_t ByteReader::ReadUInt8() {
    return static_cast<uint8_t>(Take(1));
}
int16_t ByteReader::ReadInt16() {
    return static_cast<int16_t>(Take(2));
}
int32_t ByteReader::ReadInt32() {
    return static_cast<int32_t>(Take(4));
}
uint32_t ByteReader::ReadUInt32() {
    return static_cast<uint32_t>(Take(4));
}
int64_t ByteReader::ReadInt64() {
    return static_cast<int64_t>(Take(8));
}

double ByteReader::ReadDouble() {
    const uint64_t bits = Take(8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

AnsiString ByteReader::ReadBytes(int64_t count) {
    Need(count);
    if (count == 0)
        return {};
    AnsiString bytes(Data + Pos, static_cast<size_t>(count));
    Pos += static_cast<size_t>(count);
    return bytes;
}

void ByteReader::Skip(int64_t count) {
    Need(count);
    Pos += static_cast<size_t>(count);
}
