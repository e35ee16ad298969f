/*
 * Keeps a malloc'd array with its capacity and used length, and encodes values into it or decodes
 * them from it. Growth passes through Reserve, so Used never exceeds Room. The Append functions
 * all end in Block::Append, which checks the 32-bit limit before it copies. The read functions
 * take a const block and advance the caller's position, so values must be read in the order they
 * were appended. ReadBytes holds the bounds rules that the typed reads build on.
 */
#include "services/core/Block.h"

#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "services/core/StringHelpers.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr uint32_t InitialCapacity = 1024;
// Must stay a power of two: GrownCapacity rounds down by masking with GrowthStep - 1.
constexpr uint64_t GrowthStep = 4096;
constexpr uint64_t MaxBytes = std::numeric_limits<uint32_t>::max();

char* Allocate(uint32_t size) {
    char* bytes = static_cast<char*>(std::malloc(size));
    if (!bytes)
        throw std::bad_alloc();
    return bytes;
}

// The size a block grows to for a request above its capacity: the request rounded down to a
// multiple of 4096, plus 4096. Blocks of a megabyte and more grow by at least half their size
// as well, so that building a large journal one record at a time copies each byte a bounded
// number of times instead of once per 4 KiB step.
uint64_t GrownCapacity(uint64_t request, uint64_t capacity) {
    // A request of 1025 gives 0 + 4096 = 4096; a request of exactly 4096 gives 8192, so the result
    // exceeds the request until the cap below applies.
    uint64_t grown = (request & ~(GrowthStep - 1)) + GrowthStep;
    if (capacity >= (uint64_t(1) << 20)) {
        // At a capacity of 1 MiB (1048576) this gives 1572864 + 4096 = 1576960. The sum is taken
        // in 64 bits because one and a half times a large capacity can pass 32 bits.
        uint64_t geometric = ((capacity + capacity / 2) & ~(GrowthStep - 1)) + GrowthStep;
        if (geometric > grown)
            grown = geometric;
    }
    // The cap still covers the request, which comes from a 32-bit length, and lets Reserve narrow
    // the result without loss.
    return grown < MaxBytes ? grown : MaxBytes;
}

void ThrowTooLarge() {
    throw Exception("The data does not fit in one buffer (4 GiB at most).");
}

} // namespace

Block::Block() : Bytes(Allocate(InitialCapacity)), Room(InitialCapacity), Used(0) {}

Block::Block(const Block& other) : Bytes(Allocate(other.Room)), Room(other.Room), Used(other.Used) {
    std::memcpy(Bytes, other.Bytes, Used);
}

Block::Block(Block&& other) noexcept : Bytes(other.Bytes), Room(other.Room), Used(other.Used) {
    // The moved-from block stays usable: it owns a fresh empty array again.
    other.Bytes = static_cast<char*>(std::malloc(InitialCapacity));
    // If malloc failed, a null array with no room is still a valid state: the next Reserve calls
    // realloc on null, which allocates afresh.
    other.Room = other.Bytes ? InitialCapacity : 0;
    other.Used = 0;
}

Block& Block::operator=(const Block& other) {
    if (this == &other)
        return *this;
    // Allocated before the old array is freed, so a bad_alloc leaves this block as it was.
    char* copy = Allocate(other.Room);
    std::memcpy(copy, other.Bytes, other.Used);
    std::free(Bytes);
    Bytes = copy;
    Room = other.Room;
    Used = other.Used;
    return *this;
}

Block& Block::operator=(Block&& other) noexcept {
    if (this != &other) {
        // Swapping needs no allocation, so noexcept holds; the other block takes over the old
        // array and frees it later.
        std::swap(Bytes, other.Bytes);
        std::swap(Room, other.Room);
        std::swap(Used, other.Used);
        other.Used = 0;
    }
    return *this;
}

Block::~Block() {
    std::free(Bytes);
}

void Block::Reserve(uint32_t n) {
    if (n <= Room)
        return;
    uint64_t grown = GrownCapacity(n, Room);
    // May move the array, so pointers taken from Data() are stale after any growth. On failure
    // realloc keeps the old array, and Bytes is assigned only after the check.
    char* moved = static_cast<char*>(std::realloc(Bytes, grown));
    if (!moved)
        throw std::bad_alloc();
    Bytes = moved;
    Room = static_cast<uint32_t>(grown);
}

void Block::SetLength(uint32_t n) {
    Reserve(n);
    // Zeroing starts at Used, so bytes left over from an earlier, longer content do not reappear:
    // shrinking from 10 to 4 and going back to 10 gives zeros at 4 to 9.
    if (n > Used)
        std::memset(Bytes + Used, 0, n - Used);
    Used = n;
}

void Block::Append(const void* bytes, uint32_t n) {
    // Checked in 64 bits first, since Used + n in the next step would wrap around and reserve too
    // little.
    if (uint64_t(Used) + n > MaxBytes)
        ThrowTooLarge();
    Reserve(Used + n);
    if (n > 0)
        std::memcpy(Bytes + Used, bytes, n);
    Used += n;
}

void Block::Clear() {
    Used = 0;
}

void Block::Erase(uint32_t offset, uint32_t n) {
    if (uint64_t(offset) + n > Used)
        throw Exception();
    // The ranges can overlap, hence memmove. With 10 bytes used, Erase(2, 3) moves the 5 bytes at
    // offset 5 down to 2 and leaves 7.
    std::memmove(Bytes + offset, Bytes + offset + n, Used - offset - n);
    Used -= n;
}

void Block::AppendText(const AnsiString& text) {
    // Must precede the cast, which would silently cut a longer size.
    if (text.size() > MaxBytes)
        ThrowTooLarge();
    Append(text.data(), static_cast<uint32_t>(text.size()));
}

void Block::AppendLine(const AnsiString& text) {
    AppendText(text);
    Append("\r\n", 2);
}

void Block::AppendXmlEscaped(const AnsiString& text) {
    AppendText(XmlEscape(text));
}

void Block::AppendDateTime(TDateTime value) {
    int year, month, day, hour, minute, second, msec;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    AppendText(IntToStr(year) + "-" + PadTwoDigits(IntToStr(month)) + "-" +
               PadTwoDigits(IntToStr(day)) + " " + PadTwoDigits(IntToStr(hour)) + ":" +
               PadTwoDigits(IntToStr(minute)) + ":" + PadTwoDigits(IntToStr(second)));
}

void AppendBytes(Block& block, const void* bytes, uint32_t n) {
    block.Append(bytes, n);
}

void AppendString(Block& block, const AnsiString& text) {
    // The count is a signed 32-bit number of characters plus one.
    if (text.size() >= uint64_t(std::numeric_limits<int32_t>::max()))
        ThrowTooLarge();
    AppendInt32(block, static_cast<int32_t>(text.size() + 1));
    block.AppendText(text);
    AppendByte(block, 0);
}

void AppendInt32(Block& block, int32_t value) {
    ByteWriter writer;
    writer.WriteInt32(value);
    // AppendText copies by size, not up to a NUL, so zero bytes in the encoded number are kept.
    block.AppendText(writer.Bytes());
}

void AppendDouble(Block& block, double value) {
    ByteWriter writer;
    writer.WriteDouble(value);
    block.AppendText(writer.Bytes());
}

void AppendByte(Block& block, uint8_t value) {
    block.Append(&value, 1);
}

void ReadBytes(const Block& block, uint32_t& position, void* destination, uint32_t n) {
    uint64_t end = uint64_t(position) + n;
    if (end > MaxBytes)
        throw EReadError("A read of " + IntToStr(n) + " bytes at offset " + IntToStr(position) +
                         " lies beyond the largest possible data.");
    // With 10 bytes of data, reading 4 at position 8 throws, while reading 4 at position 10 copies
    // nothing and moves the position to 14.
    if (position < block.Length()) {
        if (end > block.Length())
            throw EReadError("The data ends after " + IntToStr(block.Length() - position) +
                             " more bytes, but " + IntToStr(n) + " are needed at offset " +
                             IntToStr(position) + ".");
        if (n > 0)
            std::memcpy(destination, block.Data() + position, n);
    }
    position = static_cast<uint32_t>(end);
}

AnsiString ReadString(const Block& block, uint32_t& position) {
    if (position >= block.Length()) {
        uint32_t skipped = position;
        int32_t ignored = 0;
        ReadInt32(block, skipped, ignored);
        position = skipped;
        return {};
    }
    int32_t count = 0;
    ReadInt32(block, position, count);
    if (count < 0 || count > 5000)
        throw Exception("String size is " + IntToStr(count));
    // AppendString never writes a count of 0, as its NUL is counted; here no characters follow.
    if (count == 0)
        return {};
    if (uint64_t(position) + uint32_t(count) > block.Length())
        throw EReadError("A text of " + IntToStr(count - 1) + " characters runs past the end of " +
                         "the data at offset " + IntToStr(position) + ".");
    const char* characters = block.Data() + position;
    position += static_cast<uint32_t>(count);
    // The text stops at the first NUL, though the position has already passed all the counted
    // bytes; without a NUL every counted character is kept.
    const void* nul = std::memchr(characters, 0, static_cast<size_t>(count));
    size_t size = nul ? static_cast<const char*>(nul) - characters : static_cast<size_t>(count);
    return AnsiString(characters, size);
}

namespace {

// Reads `Size` bytes and decodes them in little-endian order; behind the end of the data nothing
// is read, so `value` keeps what it held.
template <uint32_t Size, class Value, class Decode>
void ReadDecoded(const Block& block, uint32_t& position, Value& value, Decode decode) {
    char bytes[Size];
    // Kept because ReadBytes moves the position, and only the starting point tells whether `bytes`
    // was filled.
    const uint32_t start = position;
    ReadBytes(block, position, bytes, Size);
    if (start < block.Length()) {
        ByteReader reader(bytes, Size);
        value = decode(reader);
    }
}

} // namespace

void ReadInt32(const Block& block, uint32_t& position, int32_t& value) {
    ReadDecoded<4>(block, position, value, [](ByteReader& reader) { return reader.ReadInt32(); });
}

void ReadDouble(const Block& block, uint32_t& position, double& value) {
    ReadDecoded<8>(block, position, value, [](ByteReader& reader) { return reader.ReadDouble(); });
}

void ReadByte(const Block& block, uint32_t& position, uint8_t& value) {
    ReadBytes(block, position, &value, 1);
}
