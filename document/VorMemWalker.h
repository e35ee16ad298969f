#pragma once
// A cursor over the records at one level of a store: it steps through the actions of a store or
// the fields of an action, reads field values, rewrites ids in place and removes records.
// A walker is a small value; copies work on the same store. Every record the walker reaches is
// checked against its parent, the walk's limit and the store's bytes: a damaged record throws
// Exception with an empty message (the opening code puts its own text in front), so a damaged
// file fails to open instead of making a walk stand still or read outside the store.
#include "document/VorMem.h"

#include <cstdint>
#include <cstring>

class VorMemWalker {
public:
    // A top-level walker standing on the store's own record.
    explicit VorMemWalker(VorMem& store);
    // The walk of the store's children starts at payload position p (a file offset).
    static VorMemWalker StartingAt(VorMem& store, int32_t p);
    // The walk of the store's children ends before payload position p.
    static VorMemWalker EndingBefore(VorMem& store, int32_t p);

    bool Valid() const { return IsValid; }
    // Byte offset of the current record from the start of the store's bytes.
    int32_t Position() const { return static_cast<int32_t>(Pos); }
    // The last byte offset the walk may reach: 0 at the top level, else the parent's last byte
    // lowered to the limit.
    int32_t End() const;

    uint32_t Type() const {
        RequireValid();
        return WordAt(Pos + 4);
    }
    uint32_t Length() const {
        RequireValid();
        return WordAt(Pos);
    }
    // A walker over the current record's children; requires a branch record.
    VorMemWalker Children() const;
    // Moves to the next record; the walker becomes invalid behind the end.
    void Next() {
        const int64_t next = Pos + int64_t(Length());
        if (next <= EndOf()) {
            Pos = next;
            CheckRecord();
        } else {
            IsValid = false;
        }
    }

    int32_t GetInt() const { return static_cast<int32_t>(FieldWord(VORKIND_INT)); }
    int32_t GetRefGid() const { return static_cast<int32_t>(FieldWord(VORKIND_REFGID)); }
    int32_t GetNewGid() const { return static_cast<int32_t>(FieldWord(VORKIND_NEWGID)); }
    TDateTime GetDateTime() const {
        const char* at = FieldPayload(VORKIND_DATETIME, 8);
        const uint64_t bits = uint64_t(LittleEndianWord(at)) | uint64_t(LittleEndianWord(at + 4))
                                                                   << 32;
        TDateTime value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The characters up to the NUL.
    AnsiString GetString() const;
    void SetRefGid(int32_t id);
    void SetNewGid(int32_t id);

    // Removes the current record's bytes and returns their count. The walker keeps its position,
    // which now holds the next record; the enclosing records' length words are left for the
    // caller to shrink with AdjustLength, after which it calls Revalidate on this walker.
    uint32_t Erase();
    // Adds n to the current record's length word.
    void AdjustLength(int32_t n);
    // Valid again when the position lies at or before the end; checks the record there.
    void Revalidate();

private:
    VorMemWalker(VorMem& store, int64_t childStart, int64_t limit);

    // Walking reads every header word of a large file: the checks below are inline, and a
    // failing one calls out of line.
    [[noreturn]] static void Damaged();

    // The bytes [offset, offset + size) of the store; throws when they lie outside it.
    const char* At(int64_t offset, int64_t size) const {
        const Block& bytes = Store->Data();
        if (offset < 0 || size < 0 || offset + size > int64_t(bytes.Length()))
            Damaged();
        return bytes.Data() + offset;
    }
    static uint32_t LittleEndianWord(const char* at) {
        unsigned char b[4];
        std::memcpy(b, at, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    uint32_t WordAt(int64_t offset) const { return LittleEndianWord(At(offset, 4)); }
    int64_t EndOf() const {
        if (ParentPos < 0)
            return 0;
        int64_t end = ParentPos + int64_t(WordAt(ParentPos)) - 1;
        if (Limit != NoLimit && end > Limit)
            end = Limit;
        return end;
    }
    void RequireValid() const {
        if (!IsValid)
            Damaged();
    }
    // The payload of the current field after checking its kind and size.
    const char* FieldPayload(uint32_t kind, int64_t size) const {
        const uint32_t length = Length();
        if ((WordAt(Pos + 4) & kind) == 0 || int64_t(length) - int64_t(VorHeaderSize) < size)
            Damaged();
        return At(Pos + VorHeaderSize, size);
    }
    uint32_t FieldWord(uint32_t kind) const { return LittleEndianWord(FieldPayload(kind, 4)); }
    // Throws unless the current record fits its parent, the limit and the store.
    void CheckRecord() const {
        const int64_t length = WordAt(Pos);
        if (length < int64_t(VorHeaderSize) || length > MaxRecordLength)
            Damaged();
        const int64_t last = Pos + length - 1;
        At(Pos, length);
        if (ParentPos >= 0) {
            const int64_t parentLast = ParentPos + int64_t(WordAt(ParentPos)) - 1;
            if (last > parentLast)
                Damaged(); // a child ending past its parent
            if (Limit != NoLimit && last > Limit)
                Damaged(); // a record straddling the walk's limit
        }
    }

    static constexpr int64_t NoLimit = -10;
    static constexpr int64_t NoChildStart = -1;
    static constexpr int64_t MaxRecordLength = 0x7FFFFFFF;

    VorMem* Store;
    int64_t Pos;
    int64_t ParentPos;
    int64_t Limit;
    int64_t ChildStart;
    bool IsValid;
};
