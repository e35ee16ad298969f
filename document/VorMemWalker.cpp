#include "document/VorMemWalker.h"

#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"

#include <cstring>
#include <limits>

namespace {

constexpr int64_t NoLimit = -10;
constexpr int64_t NoChildStart = -1;
constexpr int64_t MaxRecordLength = std::numeric_limits<int32_t>::max();

[[noreturn]] void Damaged() {
    throw Exception();
}

} // namespace

VorMemWalker::VorMemWalker(VorMem& store) : VorMemWalker(store, NoChildStart, NoLimit) {}

VorMemWalker::VorMemWalker(VorMem& store, int64_t childStart, int64_t limit)
    : Store(&store), Pos(0), ParentPos(-1), Limit(limit), ChildStart(childStart), IsValid(true) {
    CheckRecord();
}

VorMemWalker VorMemWalker::StartingAt(VorMem& store, int32_t p) {
    if (p < 0)
        Damaged();
    return VorMemWalker(store, p, NoLimit);
}

VorMemWalker VorMemWalker::EndingBefore(VorMem& store, int32_t p) {
    if (p < 0)
        Damaged();
    return VorMemWalker(store, NoChildStart, int64_t(p) + VorHeaderSize - 1);
}

const char* VorMemWalker::At(int64_t offset, int64_t size) const {
    const Block& bytes = Store->Data();
    if (offset < 0 || size < 0 || offset + size > int64_t(bytes.Length()))
        Damaged();
    return bytes.Data() + offset;
}

uint32_t VorMemWalker::WordAt(int64_t offset) const {
    return ByteReader(At(offset, 4), 4).ReadUInt32();
}

int64_t VorMemWalker::EndOf() const {
    if (ParentPos < 0)
        return 0;
    int64_t end = ParentPos + int64_t(WordAt(ParentPos)) - 1;
    if (Limit != NoLimit && end > Limit)
        end = Limit;
    return end;
}

int32_t VorMemWalker::End() const {
    return static_cast<int32_t>(EndOf());
}

void VorMemWalker::RequireValid() const {
    if (!IsValid)
        Damaged();
}

void VorMemWalker::CheckRecord() const {
    int64_t length = WordAt(Pos);
    At(Pos, VorHeaderSize);
    if (length < VorHeaderSize || length > MaxRecordLength)
        Damaged();
    int64_t last = Pos + length - 1;
    At(Pos, length);
    if (ParentPos >= 0) {
        int64_t parentLast = ParentPos + int64_t(WordAt(ParentPos)) - 1;
        if (last > parentLast)
            Damaged(); // a child ending past its parent
        if (Limit != NoLimit && last > Limit)
            Damaged(); // a record straddling the walk's limit
    }
}

uint32_t VorMemWalker::Type() const {
    RequireValid();
    return WordAt(Pos + 4);
}

uint32_t VorMemWalker::Length() const {
    RequireValid();
    return WordAt(Pos);
}

VorMemWalker VorMemWalker::Children() const {
    RequireValid();
    if ((Type() & VORKIND_BRANCH) == 0)
        Damaged();
    VorMemWalker child(*this);
    child.ParentPos = Pos;
    child.Pos = Pos + VorHeaderSize + (ChildStart != NoChildStart ? ChildStart : 0);
    child.ChildStart = NoChildStart;
    child.Revalidate();
    return child;
}

void VorMemWalker::Next() {
    RequireValid();
    int64_t next = Pos + int64_t(Length());
    if (next <= EndOf()) {
        Pos = next;
        CheckRecord();
    } else {
        IsValid = false;
    }
}

const char* VorMemWalker::FieldPayload(uint32_t kind, int64_t size) const {
    if ((Type() & kind) == 0 || int64_t(Length()) - VorHeaderSize < size)
        Damaged();
    return At(Pos + VorHeaderSize, size);
}

int32_t VorMemWalker::GetInt() const {
    return ByteReader(FieldPayload(VORKIND_INT, 4), 4).ReadInt32();
}

int32_t VorMemWalker::GetRefGid() const {
    return ByteReader(FieldPayload(VORKIND_REFGID, 4), 4).ReadInt32();
}

int32_t VorMemWalker::GetNewGid() const {
    return ByteReader(FieldPayload(VORKIND_NEWGID, 4), 4).ReadInt32();
}

TDateTime VorMemWalker::GetDateTime() const {
    return ByteReader(FieldPayload(VORKIND_DATETIME, 8), 8).ReadDouble();
}

AnsiString VorMemWalker::GetString() const {
    int64_t size = int64_t(Length()) - VorHeaderSize;
    const char* characters = FieldPayload(VORKIND_STRING, size);
    const void* nul = std::memchr(characters, 0, static_cast<size_t>(size));
    if (!nul)
        Damaged(); // a text without its NUL
    return AnsiString(characters, static_cast<const char*>(nul) - characters);
}

void VorMemWalker::SetRefGid(int32_t id) {
    FieldPayload(VORKIND_REFGID, 4);
    ByteWriter bytes;
    bytes.WriteInt32(id);
    std::memcpy(Store->Data().Data() + Pos + VorHeaderSize, bytes.Bytes().data(), 4);
}

void VorMemWalker::SetNewGid(int32_t id) {
    FieldPayload(VORKIND_NEWGID, 4);
    ByteWriter bytes;
    bytes.WriteInt32(id);
    std::memcpy(Store->Data().Data() + Pos + VorHeaderSize, bytes.Bytes().data(), 4);
}

uint32_t VorMemWalker::Erase() {
    RequireValid();
    if (ParentPos < 0)
        Damaged(); // the store's own record holds everything
    uint32_t length = Length();
    At(Pos, length);
    Store->Data().Erase(static_cast<uint32_t>(Pos), length);
    return length;
}

void VorMemWalker::AdjustLength(int32_t n) {
    RequireValid();
    int64_t length = int64_t(Length()) + n;
    if (length < VorHeaderSize || length > MaxRecordLength)
        Damaged();
    ByteWriter bytes;
    bytes.WriteUInt32(static_cast<uint32_t>(length));
    std::memcpy(Store->Data().Data() + Pos, bytes.Bytes().data(), 4);
}

void VorMemWalker::Revalidate() {
    IsValid = EndOf() >= Pos;
    if (IsValid)
        CheckRecord();
}
