/*
 * Builds cursors over nested, length-prefixed records and edits those records in place. Children
 * copies the walker one level down, and the end of a walk is computed from the parent's length
 * word in the shared store, so a changed length takes effect at once. Erase changes no length
 * word, which is why AdjustLength and then Revalidate follow it.
 */
#include "document/VorMemWalker.h"

#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"

#include <cstring>

void VorMemWalker::Damaged() {
    throw Exception();
}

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
    // The limit is an inclusive offset from the store's start, while p counts from its payload: p
    // = 100 gives VorHeaderSize + 99.
    return VorMemWalker(store, NoChildStart, int64_t(p) + VorHeaderSize - 1);
}

int32_t VorMemWalker::End() const {
    return static_cast<int32_t>(EndOf());
}

VorMemWalker VorMemWalker::Children() const {
    RequireValid();
    if ((Type() & VORKIND_BRANCH) == 0)
        Damaged();
    VorMemWalker child(*this);
    child.ParentPos = Pos;
    child.Pos = Pos + VorHeaderSize + (ChildStart != NoChildStart ? ChildStart : 0);
    // The start offset serves one level only: deeper walks begin at the first child, while Limit
    // is inherited.
    child.ChildStart = NoChildStart;
    child.Revalidate();
    return child;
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
    // Summed in 64 bits, so a negative n or a large total reaches the range check without
    // wrapping.
    int64_t length = int64_t(Length()) + n;
    if (length < VorHeaderSize || length > MaxRecordLength)
        Damaged();
    ByteWriter bytes;
    bytes.WriteUInt32(static_cast<uint32_t>(length));
    std::memcpy(Store->Data().Data() + Pos, bytes.Bytes().data(), 4);
}

void VorMemWalker::Revalidate() {
    // With a parent at 0 shrunk from 100 to 80, a walker left at 80 has end 79 and turns invalid
    // instead of throwing.
    IsValid = EndOf() >= Pos;
    if (IsValid)
        CheckRecord();
}
