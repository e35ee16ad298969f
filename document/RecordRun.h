#pragma once
// A run of top-level journal records (a project file, the records of a crash backup, a piece of
// either) walked by their length words alone. Every reader of the records' framing steps with
// this walker, so that one set of rules decides where a record ends, which end a crash in the
// middle of an append can leave, and what is damage.
#include <cstdint>
#include <functional>
#include <string_view>

// What follows the last whole record of a run.
enum class RunTail {
    None,    // nothing: the records fill the run exactly
    Torn,    // what an append cut short by a crash leaves: fewer than 8 bytes, a last record
             // whose length is sane but runs past the end, or zero bytes to the end
    Damaged, // anything else: the framing breaks where no crash leaves a break
};

class RecordRun {
public:
    // Gives at least `count` bytes of the run from position `at`, and more when it likes (never
    // past the run's end): the walker asks again only for bytes outside what it was given. The
    // view stays valid until the next call.
    using ReadFunction = std::function<std::string_view(int64_t at, int64_t count)>;

    // A run held in memory.
    RecordRun(const char* bytes, int64_t size);
    // A run read on demand, a window at a time (a file).
    RecordRun(int64_t size, ReadFunction read);

    // Steps onto the next record when it lies whole inside the run; otherwise stays and returns
    // false.
    bool Next();
    // The record stepped onto last.
    int64_t Position() const { return Start; }
    int64_t Length() const { return EndOfWhole - Start; }
    // The end of the last whole record stepped onto (0 before the first).
    int64_t WholeEnd() const { return EndOfWhole; }

    // Steps over whole records up to `position`; true when a record starts there or the whole
    // records end there.
    bool StepsOnto(int64_t position);
    // Steps over every whole record and says what follows them.
    RunTail Tail();

private:
    std::string_view Bytes(int64_t at, int64_t count);
    uint32_t WordAt(int64_t at);
    bool TornRecordAt(int64_t at);
    bool ZeroFrom(int64_t at);

    int64_t Size;
    ReadFunction Read;
    std::string_view Window;
    int64_t WindowStart = 0;
    int64_t Start = 0;
    int64_t EndOfWhole = 0;
};

// The end of the last whole record of a run in memory.
int64_t WholeRecordsEnd(const char* bytes, int64_t size);
// True when the records of a run in memory fill it exactly.
bool RecordsFillExactly(const char* bytes, int64_t size);
