#pragma once
// A cursor over the records at one level of a store: it steps through the actions of a store or
// the fields of an action, reads field values, rewrites ids in place and removes records.
// A walker is a small value; copies work on the same store. Every record the walker reaches is
// checked against its parent, the walk's limit and the store's bytes: a damaged record throws
// Exception with an empty message (the opening code puts its own text in front), so a damaged
// file fails to open instead of making a walk stand still or read outside the store.
#include "document/VorMem.h"

#include <cstdint>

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

    uint32_t Type() const;
    uint32_t Length() const;
    // A walker over the current record's children; requires a branch record.
    VorMemWalker Children() const;
    // Moves to the next record; the walker becomes invalid behind the end.
    void Next();

    int32_t GetInt() const;
    int32_t GetRefGid() const;
    int32_t GetNewGid() const;
    TDateTime GetDateTime() const;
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

    // The bytes [offset, offset + size) of the store; throws when they lie outside it.
    const char* At(int64_t offset, int64_t size) const;
    uint32_t WordAt(int64_t offset) const;
    int64_t EndOf() const;
    void RequireValid() const;
    // The payload of the current field after checking its kind and size.
    const char* FieldPayload(uint32_t kind, int64_t size) const;
    // Throws unless the current record fits its parent, the limit and the store.
    void CheckRecord() const;

    VorMem* Store;
    int64_t Pos;
    int64_t ParentPos;
    int64_t Limit;
    int64_t ChildStart;
    bool IsValid;
};
