/*
 * Builds a journal record as one growing block of bytes whose first word is kept equal to the
 * record's length. The typed helpers encode their value and hand it to the virtual AddField, so a
 * derived store sees those additions too. AddField and AddRecord check the new size, append the
 * bytes and then let GrowLength bring the length word up to date.
 */
#include "document/VorMem.h"

#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"

#include <cstring>
#include <limits>

namespace {

// Offsets and lengths of records are signed 32-bit values in the walkers, so a record and a
// store stay below 2 GiB.
constexpr uint64_t MaxRecordLength = std::numeric_limits<int32_t>::max();

void CheckFits(uint64_t length) {
    if (length > MaxRecordLength)
        throw Exception("The journal cannot hold more than 2 GiB of records.");
}

void WriteWord(char* at, uint32_t value) {
    ByteWriter writer;
    writer.WriteUInt32(value);
    std::memcpy(at, writer.Bytes().data(), 4);
}

} // namespace

VorMem::VorMem(uint32_t type) : RecordType(type) {
    ByteWriter header;
    header.WriteUInt32(VorHeaderSize);
    header.WriteUInt32(type);
    Bytes.AppendText(header.Bytes());
}

uint32_t VorMem::LengthWord() const {
    return ByteReader(Bytes.Data(), 4).ReadUInt32();
}

void VorMem::AddField(const void* data, uint32_t n, uint32_t type) {
    // Checked before anything is appended, so a refused field leaves the record unchanged. The
    // 64-bit sum cannot wrap. A 4-byte int takes an empty record from 8 to 20 bytes.
    CheckFits(uint64_t(Bytes.Length()) + VorHeaderSize + n);
    ByteWriter header;
    header.WriteUInt32(n + VorHeaderSize);
    header.WriteUInt32(type);
    Bytes.AppendText(header.Bytes());
    Bytes.Append(data, n);
    GrowLength(int64_t(n) + VorHeaderSize);
}

void VorMem::Clear() {
    Bytes.SetLength(VorHeaderSize);
    WriteWord(Bytes.Data(), VorHeaderSize);
    WriteWord(Bytes.Data() + 4, RecordType);
}

void VorMem::AddRecord(const VorMem& record) {
    if (&record == this) {
        VorMem copy(record); // appending reallocates the bytes being copied
        // The copy has another address, so this second call takes the normal path below.
        AddRecord(copy);
        return;
    }
    uint32_t length = record.Bytes.Length();
    CheckFits(uint64_t(Bytes.Length()) + length);
    Bytes.Append(record.Bytes.Data(), length);
    GrowLength(length);
}

void VorMem::AddInt(int32_t value, uint32_t type) {
    ByteWriter bytes;
    bytes.WriteInt32(value);
    AddField(bytes.Bytes().data(), 4, type);
}

void VorMem::AddDateTime(TDateTime value, uint32_t type) {
    ByteWriter bytes;
    bytes.WriteDouble(value);
    AddField(bytes.Bytes().data(), 8, type);
}

void VorMem::AddString(const AnsiString& text, uint32_t type) {
    // Checked before the cast to 32 bits, which would otherwise cut the size of a huge text down
    // to a small, wrong one.
    CheckFits(text.size() + 1);
    AddField(text.c_str(), static_cast<uint32_t>(text.size() + 1), type);
}

void VorMem::ResizePayload(uint32_t n) {
    CheckFits(uint64_t(n) + VorHeaderSize);
    Bytes.SetLength(n + VorHeaderSize);
    // The type word stays as it was; only the length changes.
    WriteWord(Bytes.Data(), n + VorHeaderSize);
}

void VorMem::GrowLength(int64_t n) {
    int64_t length = int64_t(LengthWord()) + n;
    // A negative n may shrink the length down to the bare header: from 20, -12 gives 8 and passes,
    // -13 throws with the word still unchanged.
    if (length < VorHeaderSize || uint64_t(length) > MaxRecordLength)
        throw Exception();
    WriteWord(Bytes.Data(), static_cast<uint32_t>(length));
}
