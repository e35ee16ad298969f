/*
 * Checks the byte layout of VorMem records and how VorMemWalker reads, rewrites and erases them.
 * Small builders make single actions, StoreOf turns raw file bytes into a store, and Describe
 * walks a store and flattens it to text lines that the tests compare. A record is a little-endian
 * length that counts its own eight header bytes, then a type word, then the payload; the payload
 * of a branch is simply more records. Lengths are therefore nested, so an erase has to be followed
 * by a length adjustment on the enclosing records, and a bad length must surface as an Exception
 * during the walk.
 */
#include "document/VorMem.h"
#include "document/VorMemWalker.h"

#include "platform/core/Exception.h"
#include "tests/document/JournalBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The result includes the eight header bytes, so the outputs for several actions can be joined
// directly into the contents of a file.
std::string Bytes(const VorMem& record) {
    return record.Data().ToString();
}

using journal::Hex;

// A stopped session on two category systems, as the document records it.
VorMem AddPeriod(int32_t id, TDateTime start, TDateTime stop, int32_t cat1, int32_t cat2) {
    VorMem action(ADD_PERIOD);
    action.AddInt(id, NEWGID);
    action.AddDateTime(start, PERIOD_START);
    action.AddDateTime(stop, PERIOD_STOP);
    // Both categories use the same field type, so only their position tells them apart and the
    // order of these calls matters.
    action.AddInt(cat1, REFGID);
    action.AddInt(cat2, REFGID);
    return action;
}

// The size is 8 for the action header, 12 for the id and 9 plus the text length for the name, so a
// one-letter name gives 30 bytes.
VorMem Rename(int32_t id, const std::string& name) {
    VorMem action(RENAME);
    action.AddInt(id, REFGID);
    action.AddString(name, NAME);
    return action;
}

// A store read back from raw file bytes, as opening a project does.
VorMem StoreOf(const std::string& fileBytes) {
    VorMem store(VORROOT);
    // The root header comes from the constructor and is not part of the file bytes; sizing the
    // payload first makes room for the copy.
    store.ResizePayload(static_cast<uint32_t>(fileBytes.size()));
    if (!fileBytes.empty())
        std::memcpy(store.Payload(), fileBytes.data(), fileBytes.size());
    return store;
}

// One line per action: its type and the values of its fields, reading each by its kind.
std::vector<std::string> Describe(VorMemWalker top) {
    std::vector<std::string> lines;
    for (VorMemWalker action = top.Children(); action.Valid(); action.Next()) {
        // The mask drops the kind bits and leaves the tag, so RENAME, 0x0100000A, prints as 10.
        std::string line = std::to_string(action.Type() & 0xFF) + ":";
        if (action.Type() & VORKIND_BRANCH) {
            for (VorMemWalker field = action.Children(); field.Valid(); field.Next()) {
                uint32_t type = field.Type();
                // The getters throw when the kind does not match, so the kind has to be tested
                // before a value is read.
                if (type & VORKIND_REFGID)
                    line += " r" + std::to_string(field.GetRefGid());
                else if (type & VORKIND_NEWGID)
                    line += " n" + std::to_string(field.GetNewGid());
                else if (type & VORKIND_INT)
                    line += " i" + std::to_string(field.GetInt());
                else if (type & VORKIND_DATETIME)
                    line += " d" + std::to_string(field.GetDateTime());
                else if (type & VORKIND_STRING)
                    line += " s" + field.GetString();
                else if (type & VORKIND_BRANCH)
                    field.Children();
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// An Exception with an empty message is the expected outcome. Both failures here are non-fatal, so
// the remaining checks of a test still run; the label tells which one failed.
void ExpectEmptyException(const std::function<void()>& action, const std::string& label) {
    try {
        action();
        ADD_FAILURE() << label << ": no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "") << label;
    }
}

} // namespace

TEST(RecordBytes, HeaderAndFieldsHaveTheJournalLayout) {
    VorMem root(VORROOT);
    EXPECT_EQ(Hex(Bytes(root)), "08 00 00 00 01 00 00 01");

    VorMem name(ADD_CAT);
    name.AddString("", NAME);
    // An empty string still stores its terminating nul, which makes the field 9 bytes and the
    // action 8 + 9 = 17, or 0x11.
    EXPECT_EQ(Hex(Bytes(name)), "11 00 00 00 06 00 00 01 09 00 00 00 03 00 00 02 00");

    VorMem ref(RENAME);
    ref.AddInt(7, REFGID);
    // Skipping eight bytes leaves out the header of the action and shows just the field.
    EXPECT_EQ(Hex(Bytes(ref).substr(8)), "0C 00 00 00 04 00 40 00 07 00 00 00");
    EXPECT_EQ(ref.LengthWord(), 20u);

    VorMem text(ADD_PLAN);
    text.AddString("ab", PLAN_TEXT);
    text.AddInt(-1, PLAN_PRIOR);
    text.AddDateTime(1.5, PLAN_BEFORE);
    // The fields follow one another without padding, 11, 12 and 16 bytes long. The double 1.5 is
    // 0x3FF8000000000000, written low byte first.
    EXPECT_EQ(Hex(Bytes(text).substr(8)), "0B 00 00 00 1A 00 00 02 61 62 00 "
                                          "0C 00 00 00 17 00 00 04 FF FF FF FF "
                                          "10 00 00 00 15 00 00 08 00 00 00 00 00 00 F8 3F");
    EXPECT_EQ(text.PayloadSize(), 11u + 12u + 16u);
}

// These words are stored in files, so changing a tag or a kind would alter how existing records
// are read.
TEST(RecordBytes, TypeWordsCarryTagAndKind) {
    struct Case {
        uint32_t type;
        uint32_t tag;
        uint32_t kind;
    };
    const Case cases[] = {
        {VORROOT, 1, VORKIND_BRANCH},       {ADD_CATSYS, 2, VORKIND_BRANCH},
        {NAME, 3, VORKIND_STRING},          {REFGID, 4, VORKIND_REFGID},
        {NEWGID, 5, VORKIND_NEWGID},        {ADD_CAT, 6, VORKIND_BRANCH},
        {ADD_PERIOD, 7, VORKIND_BRANCH},    {PERIOD_START, 8, VORKIND_DATETIME},
        {PERIOD_STOP, 9, VORKIND_DATETIME}, {RENAME, 10, VORKIND_BRANCH},
        {EDIT_PERIOD, 11, VORKIND_BRANCH},  {SRCREFGID, 12, VORKIND_REFGID},
        {DSTREFGID, 13, VORKIND_REFGID},    {DELVOR, 14, VORKIND_BRANCH},
        {MOVE_CAT, 15, VORKIND_BRANCH},     {ADD_PLAN, 16, VORKIND_BRANCH},
        {PLAN_STATE, 17, VORKIND_INT},      {PLAN_START, 18, VORKIND_DATETIME},
        {PLAN_STOP, 19, VORKIND_DATETIME},  {PLAN_BEFORE, 21, VORKIND_DATETIME},
        {PLAN_EDIT, 22, VORKIND_BRANCH},    {PLAN_PRIOR, 23, VORKIND_INT},
        {FILE_NAME, 24, VORKIND_STRING},    {LINK_CAT, 25, VORKIND_BRANCH},
        {PLAN_TEXT, 26, VORKIND_STRING},    {CATSYS_USERS, 27, VORKIND_INT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, c.tag | c.kind) << c.tag;
}

TEST(RecordStore, AddRecordCopiesActionsBehindEachOther) {
    VorMem store(VORROOT);
    VorMem period = AddPeriod(12, 1.25, 1.5, 3, 4);
    store.AddRecord(period);
    store.AddRecord(Rename(3, "Design"));
    period.Clear(); // the store holds its own copy
    // Clear drops the fields but keeps the type, leaving the same bytes as a newly built action.
    EXPECT_EQ(Bytes(period), Bytes(VorMem(ADD_PERIOD)));

    EXPECT_EQ(store.LengthWord(), store.Data().Length());
    // The period takes 8 + 12 + 16 + 16 + 12 + 12 = 76 bytes and the rename 8 + 12 + 15 = 35.
    EXPECT_EQ(store.PayloadSize(), 76u + 35u);
    VorMemWalker top(store);
    EXPECT_EQ(top.Type(), VORROOT);
    EXPECT_EQ(Describe(top), (std::vector<std::string>{
                                 "7: n12 d1.250000 d1.500000 r3 r4",
                                 "10: r3 sDesign",
                             }));

    store.AddRecord(store); // a store appended to itself doubles
    // The bytes double but the actions do not: the copy arrives with its own root header, so it
    // counts as one nested branch after the two existing actions.
    EXPECT_EQ(Describe(VorMemWalker(store)).size(), 3u);
}

TEST(RecordWalk, StartsAndEndsAtFileOffsets) {
    VorMem first = AddPeriod(1, 2.0, 3.0, 7, 8);
    VorMem second = Rename(7, "Client A");
    std::string file = Bytes(first) + Bytes(second);
    VorMem store = StoreOf(file);
    // Offsets count from the start of the file bytes, not from the root header of the store. The
    // first action fills bytes 0 to 75, so the boundary is 76.
    int32_t boundary = static_cast<int32_t>(first.Data().Length());

    struct Case {
        const char* label;
        VorMemWalker walker;
        size_t actions;
    };
    const Case cases[] = {
        {"starting at 0", VorMemWalker::StartingAt(store, 0), 2},
        {"starting at the second action", VorMemWalker::StartingAt(store, boundary), 1},
        {"starting at the end of the file", VorMemWalker::StartingAt(store, int32_t(file.size())),
         0},
        {"ending before 0", VorMemWalker::EndingBefore(store, 0), 0},
        {"ending before the second action", VorMemWalker::EndingBefore(store, boundary), 1},
        {"ending at the end of the file", VorMemWalker::EndingBefore(store, int32_t(file.size())),
         2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.walker).size(), c.actions) << c.label;
    // The count alone would not show which action was found, so the content is checked too.
    EXPECT_EQ(Describe(VorMemWalker::StartingAt(store, boundary))[0], "10: r7 sClient A");
}

TEST(RecordWalk, EmptyBranchHasNoChildren) {
    VorMem store(VORROOT);
    EXPECT_FALSE(VorMemWalker(store).Children().Valid());
    store.AddRecord(VorMem(DELVOR));
    VorMemWalker action = VorMemWalker(store).Children();
    ASSERT_TRUE(action.Valid());
    // An action without fields is just its header, and asking for its children gives an invalid
    // walker instead of an exception.
    EXPECT_EQ(action.Length(), 8u);
    EXPECT_FALSE(action.Children().Valid());
}

TEST(RecordWalk, MisuseThrowsAnEmptyMessage) {
    VorMem store(VORROOT);
    store.AddRecord(Rename(5, "x"));
    VorMemWalker action = VorMemWalker(store).Children();
    VorMemWalker ref = action.Children();
    VorMemWalker name = ref;
    name.Next();
    VorMemWalker past = name;
    // Stepping off the last field is allowed and makes the walker invalid; a further step from
    // there throws, as checked below.
    past.Next();
    ASSERT_FALSE(past.Valid());

    ExpectEmptyException([&] { ref.GetInt(); }, "GetInt on a refgid");
    ExpectEmptyException([&] { ref.GetNewGid(); }, "GetNewGid on a refgid");
    ExpectEmptyException([&] { name.GetRefGid(); }, "GetRefGid on a string");
    ExpectEmptyException([&] { name.GetDateTime(); }, "GetDateTime on a string");
    ExpectEmptyException([&] { ref.GetString(); }, "GetString on a refgid");
    ExpectEmptyException([&] { ref.SetNewGid(1); }, "SetNewGid on a refgid");
    ExpectEmptyException([&] { ref.Children(); }, "Children of a field");
    ExpectEmptyException([&] { past.Type(); }, "Type of an invalid walker");
    ExpectEmptyException([&] { past.Next(); }, "Next of an invalid walker");
    ExpectEmptyException([&] { past.Children(); }, "Children of an invalid walker");
    ExpectEmptyException([&] { past.GetString(); }, "GetString of an invalid walker");
    ExpectEmptyException([&] { VorMemWalker(store).Erase(); }, "Erase of the store itself");
}

TEST(RecordWalk, RewritesIdsInPlace) {
    VorMem store(VORROOT);
    store.AddRecord(AddPeriod(100, 1.0, 2.0, 5, 6));
    // The new ids take the same four bytes as the old ones, so no length changes and the walk can
    // go on while it writes.
    for (VorMemWalker field = VorMemWalker(store).Children().Children(); field.Valid();
         field.Next()) {
        if (field.Type() == NEWGID)
            field.SetNewGid(200);
        else if (field.Type() == REFGID)
            field.SetRefGid(field.GetRefGid() + 1000);
    }
    EXPECT_EQ(Describe(VorMemWalker(store))[0], "7: n200 d1.000000 d2.000000 r1005 r1006");
}

TEST(RecordWalk, EraseShrinksEveryEnclosingRecord) {
    VorMem store(VORROOT);
    store.AddRecord(Rename(1, "a"));
    store.AddRecord(AddPeriod(2, 1.0, 2.0, 5, 6));
    store.AddRecord(Rename(3, "c"));

    // Remove the second action, as a merge drops a record another copy already wrote.
    VorMemWalker top(store);
    VorMemWalker action = top.Children();
    action.Next();
    uint32_t removed = action.Erase();
    // Erase returns the number of bytes removed, here 76, and leaves the enclosing length to the
    // caller. Without this step the root would still claim 144 bytes where 68 remain.
    top.AdjustLength(-int32_t(removed));
    // The walker keeps its position, where the following action has moved up, so calling Next here
    // would skip that action.
    action.Revalidate();
    ASSERT_TRUE(action.Valid());
    EXPECT_EQ(action.Type(), RENAME);
    EXPECT_EQ(Describe(VorMemWalker(store)), (std::vector<std::string>{"10: r1 sa", "10: r3 sc"}));
    EXPECT_EQ(store.LengthWord(), store.Data().Length());

    // Remove the last field of the last action: the field walker ends up invalid.
    VorMemWalker root(store);
    VorMemWalker last = root.Children();
    last.Next();
    VorMemWalker field = last.Children();
    field.Next();
    removed = field.Erase();
    // Two records enclose this field, so both shrink by its 10 bytes: the action from 30 to 20 and
    // the root from 68 to 58.
    last.AdjustLength(-int32_t(removed));
    root.AdjustLength(-int32_t(removed));
    field.Revalidate();
    EXPECT_FALSE(field.Valid());
    EXPECT_EQ(Describe(VorMemWalker(store)), (std::vector<std::string>{"10: r1 sa", "10: r3"}));
    EXPECT_EQ(store.LengthWord(), store.Data().Length());
}

TEST(RecordWalk, DamagedRecordsFailInsteadOfReadingOutside) {
    std::string good = Bytes(Rename(4, "ok"));
    auto word = [](uint32_t value) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* label;
        std::string file;
    };
    // The lengths 0 and 4 cannot cover a header, and 0 would never move the walk forward. The two
    // huge values would turn negative or wrap in 32-bit arithmetic. The field that ends past its
    // action claims 16 bytes where the action has 12 left; the file itself goes on, so the field
    // must be checked against its parent, not just the end of the file.
    const Case cases[] = {
        {"length below the header", word(4) + word(RENAME)},
        {"length zero", word(0) + word(RENAME) + good},
        {"action past the end of the file", word(40) + word(RENAME) + word(12) + word(REFGID)},
        {"header cut off", good + std::string("\x10\x00", 2)},
        {"length of 2 GiB", word(0x80000000u) + word(RENAME)},
        {"length of 4 GiB minus one", word(0xFFFFFFFFu) + word(RENAME)},
        {"field ending past its action",
         word(20) + word(RENAME) + word(16) + word(REFGID) + word(1) + word(2) + good},
        {"field shorter than an int",
         word(18) + word(RENAME) + word(10) + word(REFGID) + std::string("\x01\x00", 2)},
        {"datetime of four bytes",
         word(20) + word(EDIT_PERIOD) + word(12) + word(PERIOD_START) + word(0)},
        {"text without its nul", word(19) + word(RENAME) + word(11) + word(NAME) + "abc"},
        {"empty text field", word(16) + word(RENAME) + word(8) + word(NAME)},
    };
    for (const Case& c : cases) {
        // Loading is outside the expectation, because the damage has to be reported by the walk.
        VorMem store = StoreOf(c.file);
        ExpectEmptyException([&] { Describe(VorMemWalker(store)); }, c.label);
    }
}

TEST(RecordWalk, ARecordStraddlingTheLimitFails) {
    std::string first = Bytes(Rename(1, "a"));
    VorMem store = StoreOf(first + Bytes(Rename(2, "b")));
    // A limit inside the second action: its bytes are only partly before the limit.
    VorMemWalker walker = VorMemWalker::EndingBefore(store, int32_t(first.size()) + 4);
    VorMemWalker action = walker.Children();
    ASSERT_TRUE(action.Valid());
    // The first action ends at 30 and the limit is 34, so the next header is cut in half. That
    // must throw; a limit of exactly 30 would end the walk normally.
    ExpectEmptyException([&] { action.Next(); }, "straddling action");
}
