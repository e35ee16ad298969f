#include "document/RecordRun.h"

#include "document/VorMem.h"
#include "platform/core/Exception.h"

#include <algorithm>

namespace {

// Zero padding is looked at in steps of this size.
constexpr int64_t ZeroStep = 1 << 20;
// A store's payload is addressed by signed 32-bit offsets: no record is longer.
constexpr int64_t LargestRecord = 0x7FFFFFF0 - VorHeaderSize;

bool IsAction(uint32_t type) {
    switch (type) {
    case ADD_CATSYS:
    case ADD_CAT:
    case ADD_PERIOD:
    case RENAME:
    case EDIT_PERIOD:
    case DELVOR:
    case MOVE_CAT:
    case ADD_PLAN:
    case PLAN_EDIT:
    case LINK_CAT:
        return true;
    default:
        return false;
    }
}

bool IsField(uint32_t type) {
    switch (type) {
    case NAME:
    case REFGID:
    case NEWGID:
    case PERIOD_START:
    case PERIOD_STOP:
    case SRCREFGID:
    case DSTREFGID:
    case PLAN_STATE:
    case PLAN_START:
    case PLAN_STOP:
    case PLAN_BEFORE:
    case PLAN_PRIOR:
    case FILE_NAME:
    case PLAN_TEXT:
    case CATSYS_USERS:
        return true;
    default:
        return false;
    }
}

// The length a field of `type` always has, header included; 0 for one of any length (a text).
int64_t FixedFieldLength(uint32_t type) {
    if (type & (VORKIND_REFGID | VORKIND_NEWGID | VORKIND_INT))
        return VorHeaderSize + 4;
    if (type & VORKIND_DATETIME)
        return VorHeaderSize + 8;
    return 0;
}

} // namespace

RecordRun::RecordRun(const char* bytes, int64_t size)
    : Size(size), Window(bytes, static_cast<size_t>(size)) {}

RecordRun::RecordRun(int64_t size, ReadFunction read) : Size(size), Read(std::move(read)) {}

std::string_view RecordRun::Bytes(int64_t at, int64_t count) {
    if (at < WindowStart || at + count > WindowStart + static_cast<int64_t>(Window.size())) {
        // Only a run read on demand gets here: a run in memory is one window.
        if (!Read)
            throw Exception();
        Window = Read(at, count);
        WindowStart = at;
        if (static_cast<int64_t>(Window.size()) < count)
            throw Exception();
    }
    return Window.substr(static_cast<size_t>(at - WindowStart), static_cast<size_t>(count));
}

uint32_t RecordRun::WordAt(int64_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(Bytes(at, 4).data());
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

bool RecordRun::Next() {
    const int64_t at = EndOfWhole;
    if (Size - at < VorHeaderSize)
        return false;
    const int64_t length = WordAt(at);
    if (length < VorHeaderSize || length > Size - at)
        return false;
    Start = at;
    EndOfWhole = at + length;
    return true;
}

bool RecordRun::StepsOnto(int64_t position) {
    while (EndOfWhole < position && Next()) {
    }
    return EndOfWhole == position;
}

RunTail RecordRun::Tail() {
    while (Next()) {
    }
    const int64_t rest = Size - EndOfWhole;
    if (rest == 0)
        return RunTail::None;
    // An append is one write: a crash stops it part-way, so what it leaves is the start of a
    // record, or bytes the file system had reserved and never written (zeros).
    if (rest < VorHeaderSize || TornRecordAt(EndOfWhole) || ZeroFrom(EndOfWhole))
        return RunTail::Torn;
    return RunTail::Damaged;
}

// The start of an action cut short: its length is sane and runs past the end, and what is there
// of it is its fields (those of a fixed size at that size), the last one perhaps cut too. A length
// word broken in the middle of a file fails here, since the records after it do not read as fields
// of one action.
bool RecordRun::TornRecordAt(int64_t at) {
    const int64_t length = WordAt(at);
    if (length < VorHeaderSize || length <= Size - at || length > LargestRecord ||
        !IsAction(WordAt(at + 4)))
        return false;
    const int64_t recordEnd = at + length;
    int64_t field = at + VorHeaderSize;
    while (Size - field >= VorHeaderSize) {
        const int64_t fieldLength = WordAt(field);
        const uint32_t fieldType = WordAt(field + 4);
        if (fieldLength == 0 && fieldType == 0)
            return ZeroFrom(field);
        if (fieldLength < VorHeaderSize || fieldLength > recordEnd - field || !IsField(fieldType))
            return false;
        // A broken length word of a field inside the file would otherwise pass for a text that
        // runs on to the end.
        if (const int64_t fixed = FixedFieldLength(fieldType); fixed != 0 && fieldLength != fixed)
            return false;
        field += fieldLength;
    }
    return true;
}

bool RecordRun::ZeroFrom(int64_t at) {
    for (int64_t position = at; position < Size;) {
        const std::string_view bytes = Bytes(position, std::min(ZeroStep, Size - position));
        if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return c != 0; }))
            return false;
        position += static_cast<int64_t>(bytes.size());
    }
    return true;
}

int64_t WholeRecordsEnd(const char* bytes, int64_t size) {
    RecordRun run(bytes, size);
    while (run.Next()) {
    }
    return run.WholeEnd();
}

bool RecordsFillExactly(const char* bytes, int64_t size) {
    return WholeRecordsEnd(bytes, size) == size;
}
