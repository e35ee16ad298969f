#pragma once
// Journal records: every change of the project is one length-prefixed, typed record. A record is
// its total length (header included), a type word (tag in bits 0-7, one kind bit in bits 22-27)
// and its payload, all little-endian. VorMem builds one record in memory; a store (the pending
// records, a loaded file image) is one VORROOT record whose children are the actions.
#include "platform/core/DateTime.h"
#include "services/core/Block.h"
#include "services/core/Logger.h"

#include <cstdint>

// Field kinds: exactly one of these bits is set in a type word.
constexpr uint32_t VORKIND_REFGID = 0x00400000;   // 4 bytes: id of an existing object
constexpr uint32_t VORKIND_NEWGID = 0x00800000;   // 4 bytes: id of the object being created
constexpr uint32_t VORKIND_BRANCH = 0x01000000;   // child records back to back
constexpr uint32_t VORKIND_STRING = 0x02000000;   // characters and a NUL
constexpr uint32_t VORKIND_INT = 0x04000000;      // signed 32-bit
constexpr uint32_t VORKIND_DATETIME = 0x08000000; // IEEE 754 double, a TDateTime

// Type words: the tag plus its kind. Readers compare whole type words.
constexpr uint32_t VORROOT = 0x01000001;
constexpr uint32_t ADD_CATSYS = 0x01000002;
constexpr uint32_t NAME = 0x02000003;
constexpr uint32_t REFGID = 0x00400004;
constexpr uint32_t NEWGID = 0x00800005;
constexpr uint32_t ADD_CAT = 0x01000006;
constexpr uint32_t ADD_PERIOD = 0x01000007;
constexpr uint32_t PERIOD_START = 0x08000008;
constexpr uint32_t PERIOD_STOP = 0x08000009;
constexpr uint32_t RENAME = 0x0100000A;
constexpr uint32_t EDIT_PERIOD = 0x0100000B;
constexpr uint32_t SRCREFGID = 0x0040000C;
constexpr uint32_t DSTREFGID = 0x0040000D;
constexpr uint32_t DELVOR = 0x0100000E;
constexpr uint32_t MOVE_CAT = 0x0100000F;
constexpr uint32_t ADD_PLAN = 0x01000010;
constexpr uint32_t PLAN_STATE = 0x04000011;
constexpr uint32_t PLAN_START = 0x08000012;
constexpr uint32_t PLAN_STOP = 0x08000013;
// Tag 20 (an estimated length) is reserved: no record carries it.
constexpr uint32_t PLAN_BEFORE = 0x08000015;
constexpr uint32_t PLAN_EDIT = 0x01000016;
constexpr uint32_t PLAN_PRIOR = 0x04000017;
constexpr uint32_t FILE_NAME = 0x02000018;
constexpr uint32_t LINK_CAT = 0x01000019;
constexpr uint32_t PLAN_TEXT = 0x0200001A;
constexpr uint32_t CATSYS_USERS = 0x0400001B;

// Size of a record's header: the length word and the type word.
constexpr uint32_t VorHeaderSize = 8;

class VorMem {
public:
    // An empty record (length 8) of the given type word.
    explicit VorMem(uint32_t type);
    virtual ~VorMem() = default;
    VorMem(const VorMem&) = default;
    VorMem& operator=(const VorMem&) = default;

    // Appends a child field of n bytes (header, then the bytes) and grows the length word.
    virtual void AddField(const void* data, uint32_t n, uint32_t type);
    // Back to an empty record of the same type word.
    virtual void Clear();
    // Appends another record whole, header included; its bytes are copied.
    virtual void AddRecord(const VorMem& record);

    // For the int, refgid and newgid kinds.
    void AddInt(int32_t value, uint32_t type);
    void AddDateTime(TDateTime value, uint32_t type);
    // The characters and one NUL; the empty text is the single byte 0.
    void AddString(const AnsiString& text, uint32_t type);

    char* Payload() { return Bytes.Data() + VorHeaderSize; }
    const char* Payload() const { return Bytes.Data() + VorHeaderSize; }
    uint32_t PayloadSize() const { return Bytes.Length() - VorHeaderSize; }
    // Makes the payload n bytes long (new bytes are zero) and the length word n + 8; used to
    // read a file image or a backup into a store.
    void ResizePayload(uint32_t n);
    // Adds n to the length word.
    void GrowLength(int64_t n);

    uint32_t Type() const { return RecordType; }
    // The length word as stored in the header.
    uint32_t LengthWord() const;
    // The record's bytes, header included, for writing to a file or walking.
    const Block& Data() const { return Bytes; }
    Block& Data() { return Bytes; }

protected:
    Block Bytes;
    uint32_t RecordType;
};
