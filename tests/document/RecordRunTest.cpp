// The walk over top-level journal records: where the whole records end, which ends a crash in
// the middle of an append leaves, and what counts as damage.
#include "document/RecordRun.h"
#include "tests/document/JournalBytes.h"

#include <gtest/gtest.h>

#include <string>

using journal::Action;
using journal::Int;
using journal::Text;
using journal::Time;
using journal::Word;

namespace {

// The reference to id 1 points at the category system that the first test writes as its first
// record, so the sample journal is consistent in its ids as well as its lengths.
std::string Category(int32_t id, const std::string& name) {
    return Action(ADD_CAT, {Int(NEWGID, id), Int(REFGID, 1), Text(NAME, name)});
}

// Refers to id 2, the category "Acme" in the samples. The fixed-size id and date fields matter
// here: the cut positions and broken lengths further down are offsets into this record.
std::string Session(int32_t id) {
    return Action(ADD_PERIOD, {Int(NEWGID, id), Time(PERIOD_START, 45000.0),
                               Time(PERIOD_STOP, 45000.5), Int(REFGID, 2)});
}

// Lets a failed comparison print a word instead of a bare enum value; "?" is reached only by a
// value outside the three enumerators.
const char* TailName(RunTail tail) {
    switch (tail) {
    case RunTail::None:
        return "none";
    case RunTail::Torn:
        return "torn";
    case RunTail::Damaged:
        return "damaged";
    }
    return "?";
}

// Reads a run through the on-demand interface in pieces of `step` bytes, as a file is read.
RecordRun Piecewise(const std::string& bytes, int64_t step) {
    // The reader returns at least `count` bytes, even if that exceeds `step`, and less only where
    // the bytes end. With 100 bytes and step 5, a request for 1 byte at 98 yields 2, as does a
    // request for 4, because substr clips. The views point into `bytes`, which is held by
    // reference and must outlive the run.
    return RecordRun(static_cast<int64_t>(bytes.size()), [&bytes, step](int64_t at, int64_t count) {
        const int64_t n = std::max<int64_t>(count, std::min<int64_t>(step, bytes.size() - at));
        return std::string_view(bytes).substr(static_cast<size_t>(at), static_cast<size_t>(n));
    });
}

TEST(RecordRun, TellsACrashedAppendFromDamage) {
    const std::string first = Action(ADD_CATSYS, {Int(NEWGID, 1), Int(CATSYS_USERS, 0)});
    const std::string second = Category(2, "Acme");
    const std::string third = Session(3);
    const std::string good = first + second + third;
    // Each of the three variants overwrites the four-byte length word of the second record and
    // leaves all other bytes alone, so the whole records end at first.size() although a good
    // record still follows.
    std::string zeroedMiddle = good;
    zeroedMiddle.replace(first.size(), 4, Word(0));
    std::string longMiddle = good;
    // The length of the entire run is too long for a record that starts only after `first`.
    longMiddle.replace(first.size(), 4, Word(static_cast<uint32_t>(good.size())));
    std::string shortMiddle = good;
    // A record begins with a length word and a type word, 8 bytes together, so a length of 5
    // cannot be valid.
    shortMiddle.replace(first.size(), 4, Word(5));
    // Well formed apart from its action. Cut to 14 bytes it resembles the torn cases, so only the
    // unknown kind can make it count as damage.
    const std::string unknownAction = Action(0x01000050, {Int(REFGID, 2)});
    // The last record runs past the end, and so does one of its fields of a fixed size: two
    // broken length words, not a cut append. Offsets: NEWGID at 8, PERIOD_START at 20.
    auto longLast = [&](size_t field, uint32_t fieldLength) {
        // Four bytes replace four, so the record keeps its real size and only its claims about
        // lengths change.
        std::string bytes = third;
        bytes.replace(0, 4, Word(4000));
        bytes.replace(field, 4, Word(fieldLength));
        return good + bytes;
    };

    struct Case {
        const char* Label;
        std::string Bytes;
        RunTail Tail;
        size_t WholeEnd;
    };
    // Torn is expected only when the rest could be the start of one append, possibly followed by
    // nothing but zeros. A stray byte after the zeros, or a complete record inside the supposedly
    // cut one, rules that out. WholeEnd stays at the end of the last good record in either case,
    // and is 0 when not even the first record holds.
    const Case cases[] = {
        {"nothing", "", RunTail::None, 0},
        {"whole records", good, RunTail::None, good.size()},
        {"a length word cut short", good + third.substr(0, 3), RunTail::Torn, good.size()},
        {"a type word cut short", good + third.substr(0, 7), RunTail::Torn, good.size()},
        {"only a header", good + third.substr(0, 8), RunTail::Torn, good.size()},
        {"cut between fields", good + third.substr(0, 20), RunTail::Torn, good.size()},
        {"cut inside a field", good + third.substr(0, 30), RunTail::Torn, good.size()},
        {"one byte short", good + third.substr(0, third.size() - 1), RunTail::Torn, good.size()},
        {"zero padding", good + std::string(300, '\0'), RunTail::Torn, good.size()},
        {"a cut record, then zero padding", good + third.substr(0, 20) + std::string(40, '\0'),
         RunTail::Torn, good.size()},
        {"zero padding with a stray byte", good + std::string(30, '\0') + "x", RunTail::Damaged,
         good.size()},
        {"a zeroed length word in the middle", zeroedMiddle, RunTail::Damaged, first.size()},
        {"a middle length word running past the end", longMiddle, RunTail::Damaged, first.size()},
        {"a middle length word below a header", shortMiddle, RunTail::Damaged, first.size()},
        {"a cut record of an unknown kind", good + unknownAction.substr(0, 14), RunTail::Damaged,
         good.size()},
        {"a cut record holding another action", good + Word(500) + Word(ADD_PERIOD) + second,
         RunTail::Damaged, good.size()},
        {"a long last record with a long id field", longLast(8, 200), RunTail::Damaged,
         good.size()},
        {"a long last record with a long date field", longLast(20, 3000), RunTail::Damaged,
         good.size()},
        {"text", "<!DOCTYPE html><html><body>Acme</body></html>", RunTail::Damaged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        RecordRun inMemory(c.Bytes.data(), static_cast<int64_t>(c.Bytes.size()));
        EXPECT_STREQ(TailName(inMemory.Tail()), TailName(c.Tail));
        EXPECT_EQ(inMemory.WholeEnd(), static_cast<int64_t>(c.WholeEnd));
        // Read a few bytes at a time, the same answer.
        RecordRun read = Piecewise(c.Bytes, 5);
        // Pieces of 5 bytes are smaller than the 8-byte header, so even a header does not fit into
        // one piece.
        EXPECT_STREQ(TailName(read.Tail()), TailName(c.Tail));
        EXPECT_EQ(read.WholeEnd(), static_cast<int64_t>(c.WholeEnd));
        // True only without a tail of either kind; the empty buffer counts as filled exactly.
        EXPECT_EQ(RecordsFillExactly(c.Bytes.data(), static_cast<int64_t>(c.Bytes.size())),
                  c.Tail == RunTail::None);
    }
}

TEST(RecordRun, StepsOntoRecordStartsOnly) {
    const std::string a = Category(2, "Acme");
    const std::string b = Session(3);
    // Two whole records and then 10 bytes of a third: its header and the beginning of its first
    // field.
    const std::string run = a + b + a.substr(0, 10);
    struct Case {
        int64_t Position;
        bool Boundary;
    };
    // The start of the cut record counts as a boundary, because the walk arrives there over whole
    // records. The end of the bytes does not, since reaching it would mean stepping over the cut
    // record.
    const Case cases[] = {
        {0, true},
        {static_cast<int64_t>(a.size()), true},
        {static_cast<int64_t>(a.size() + b.size()), true},
        {4, false},
        {static_cast<int64_t>(a.size() + 1), false},
        {static_cast<int64_t>(run.size()), false}, // inside the cut record's bytes
        {-8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Position);
        // A fresh run for each position keeps one walk from influencing the next answer.
        EXPECT_EQ(RecordRun(run.data(), static_cast<int64_t>(run.size())).StepsOnto(c.Position),
                  c.Boundary);
        EXPECT_EQ(Piecewise(run, 3).StepsOnto(c.Position), c.Boundary);
    }
}

} // namespace
