#pragma once
// Base of every model object the journal names by id: categories, category systems, sessions and
// tasks. The owning document hands out the id (HalvaneFile::RegisterGid) and keeps the registry.
#include <cstdint>

// Passed to the constructors of the objects that replay makes from their creating records: such
// an object draws no id, since it takes the id its record carries at once.
struct RecordedGidFollows {};

class GidObj {
public:
    GidObj() = default;
    GidObj(const GidObj&) = delete;
    GidObj& operator=(const GidObj&) = delete;
    virtual ~GidObj() = default;

    // Flags the object as deleted; it stays alive and registered so that undo can revive it.
    virtual void MarkDeleted();
    // Enters the object's id, and the ids of everything deleted with it, into the document's
    // deleted ids.
    virtual void NoteDeletedGids() = 0;
    virtual void UnmarkDeleted();
    // MarkDeleted, then deletes the object.
    virtual void Destroy();
    // Sends references to this object elsewhere through HalvaneFile::RedirectGid. False tells the
    // caller to record the single redirection (id, -1) itself.
    virtual bool RedirectGids();
    // The object a reference to this deleted object stands for in a record; none by default.
    virtual GidObj* RedirectTarget(uint32_t recordType, uint32_t fieldType);

    bool IsDeleted() const { return Deleted; }

    // -1 until the object is registered.
    int32_t Gid = -1;
    bool Deleted = false;
};
