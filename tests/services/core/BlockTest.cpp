/*
 * Exercises a growable byte block and the stream helpers that append values to it and read them
 * back. Results are compared as whole byte strings, embedded NULs included, so content and length
 * are checked together. The read helpers hold no state of their own: the caller passes in a
 * position, which a read advances, so values must be read in the order they were appended. The
 * tests pin where that position stands after a good read, after a read behind the end and after a
 * refusal.
 */
#include "services/core/Block.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Bytes(const Block& block) {
    return block.ToString();
}

Block BlockOf(const std::string& bytes) {
    Block block;
    block.AppendText(bytes);
    return block;
}

} // namespace

TEST(BlockGrowth, FollowsTheFourKilobyteSteps) {
    struct Case {
        const char* label;
        std::vector<uint32_t> appends;
        uint32_t length;
        uint32_t capacity;
    };
    // Where a block has to grow, the new capacity is the needed length rounded down to a multiple
    // of 4096, plus 4096. So 10000 gives 8192 + 4096 = 12288, and a first append of 4096 gives
    // 8192. A length that still fits changes nothing, which is why 3000 + 1096 stays at 4096.
    const Case cases[] = {
        {"new block", {}, 0, 1024},
        {"fits the first 1024", {1024}, 1024, 1024},
        {"first growth below 4096", {3000}, 3000, 4096},
        {"exactly 4096 requested", {4096}, 4096, 8192},
        {"filling the capacity exactly does not grow", {3000, 1096}, 4096, 4096},
        {"one byte over a full block", {3000, 1096, 1}, 4097, 8192},
        {"one more than 1024", {1025}, 1025, 4096},
        {"large request rounded down plus a step", {10000}, 10000, 12288},
    };
    for (const Case& c : cases) {
        Block block;
        // The appends run one after another on the same block, because the capacity depends on the
        // steps taken and not just on the final length.
        for (uint32_t n : c.appends) {
            std::string bytes(n, 'x');
            block.Append(bytes.data(), n);
        }
        EXPECT_EQ(block.Length(), c.length) << c.label;
        EXPECT_EQ(block.Capacity(), c.capacity) << c.label;
    }
}

TEST(BlockGrowth, KeepsContentAndNeverShrinks) {
    Block block;
    std::string expected;
    // The pieces add up to 13890 bytes, over thirteen times the initial 1024, so the content has
    // to survive being moved to larger arrays.
    for (int i = 0; i < 3000; ++i) {
        std::string piece = std::to_string(i) + ";";
        block.AppendText(piece);
        expected += piece;
    }
    uint32_t capacity = block.Capacity();
    EXPECT_EQ(Bytes(block), expected);
    block.SetLength(5);
    // Asking for less than the present capacity must change neither capacity, length nor content.
    block.Reserve(10);
    EXPECT_EQ(block.Capacity(), capacity);
    EXPECT_EQ(Bytes(block), "0;1;2");
    block.Clear();
    EXPECT_EQ(block.Length(), 0u);
    EXPECT_EQ(block.Capacity(), capacity);
}

TEST(BlockGrowth, LargeBlocksGrowByHalfTheirSize) {
    // A journal of many records is one block; growing by a fixed step alone would copy the whole
    // journal again for every 4 KiB appended.
    Block block;
    std::string record(88, 'r');
    int reallocations = 0;
    uint32_t capacity = block.Capacity();
    // This appends 17,600,000 bytes. Steps of 4096 would take about 4,300 reallocations, growth by
    // half a few dozen, so the bound of 300 tells the two apart without tying the test to an exact
    // count.
    for (int i = 0; i < 200000; ++i) {
        block.AppendText(record);
        if (block.Capacity() != capacity) {
            ++reallocations;
            capacity = block.Capacity();
        }
    }
    EXPECT_EQ(block.Length(), 88u * 200000u);
    EXPECT_LT(reallocations, 300);
    EXPECT_EQ(block.Capacity() % 4096, 0u);
}

TEST(BlockSetLength, ZeroesTheBytesItAdds) {
    Block block = BlockOf("abc");
    // After the cut to 1, the old 'b' and 'c' may still lie in the array behind the length.
    // Growing to 6 must zero those too, not just bytes that were unused before.
    block.SetLength(1);
    block.SetLength(6);
    EXPECT_EQ(Bytes(block), std::string("a\0\0\0\0\0", 6));
}

TEST(BlockErase, RemovesInsideTheLengthAndRefusesBeyondIt) {
    Block block = BlockOf("0123456789abcde");
    // 10 + 5 is exactly the length of 15, the furthest an erase may reach. One byte more is
    // refused as a whole, with nothing removed.
    block.Erase(10, 5);
    EXPECT_EQ(Bytes(block), "0123456789");

    block = BlockOf("0123456789abcde");
    EXPECT_THROW(block.Erase(10, 6), Exception);
    EXPECT_EQ(Bytes(block), "0123456789abcde");
    EXPECT_THROW(block.Erase(0xFFFFFFF0u, 0x20), Exception); // offset + n wraps in 32 bits
    EXPECT_EQ(block.Length(), 15u);

    block.Erase(3, 4);
    EXPECT_EQ(Bytes(block), "012789abcde");
}

TEST(BlockCopy, CopiesTheBytesNotTheArray) {
    Block original = BlockOf("journal");
    Block copy(original);
    copy.AppendText("!");
    EXPECT_EQ(Bytes(original), "journal");
    EXPECT_EQ(Bytes(copy), "journal!");

    Block assigned;
    assigned.AppendText(std::string(5000, 'z'));
    // Assignment takes over the small capacity of the source, although the target already had room
    // for 5000 bytes; SetLength and Clear keep theirs.
    assigned = original;
    EXPECT_EQ(Bytes(assigned), "journal");
    EXPECT_EQ(assigned.Capacity(), original.Capacity());

    Block& self = assigned;
    // An assignment that released its own array before copying would lose the bytes here.
    assigned = self;
    EXPECT_EQ(Bytes(assigned), "journal");

    std::vector<Block> layouts(3, original);
    // Growing the vector transfers the blocks to new storage and destroys the old ones, so two
    // blocks sharing one array would free it twice.
    layouts.push_back(Block(original));
    layouts.resize(20);
    EXPECT_EQ(Bytes(layouts[3]), "journal");
}

TEST(BlockText, AppendsLinesEscapedTextsAndTimestamps) {
    Block block;
    block.AppendLine("<zorvik>");
    block.AppendXmlEscaped("a<b & c>d");
    block.AppendText("|");
    // The 999 milliseconds are cut, not rounded up to second 09.
    block.AppendDateTime(EncodeDate(2013, 4, 5) + EncodeTime(6, 7, 8, 999));
    block.AppendText("|");
    // Dates before 1899-12-30 are negative and their time fraction counts away from zero, so a
    // plain sum would give another time. The year is written without padding, as 987.
    block.AppendDateTime(CombineDateTime(EncodeDate(987, 11, 25), EncodeTime(23, 59, 0, 0)));
    EXPECT_EQ(Bytes(block),
              "<zorvik>\r\na&lt;b &amp; c&gt;d|2013-04-05 06:07:08|987-11-25 23:59:00");
}

TEST(StreamString, WritesCountPlusOneAndANul) {
    struct Case {
        const char* label;
        std::string text;
        std::string bytes;
    };
    // The count includes the NUL, so an empty text still takes 5 bytes. The literal is split
    // before "ab" because a hex escape swallows every hex digit that follows it.
    const Case cases[] = {
        {"empty", "", std::string("\x01\x00\x00\x00\x00", 5)},
        {"two letters", "ab",
         std::string("\x03\x00\x00\x00"
                     "ab\x00",
                     7)},
        {"utf-8 counts bytes", "\xC3\xA9", std::string("\x03\x00\x00\x00\xC3\xA9\x00", 7)},
    };
    for (const Case& c : cases) {
        Block block;
        AppendString(block, c.text);
        EXPECT_EQ(Bytes(block), c.bytes) << c.label;
        uint32_t position = 0;
        EXPECT_EQ(ReadString(block, position), c.text) << c.label;
        EXPECT_EQ(position, c.bytes.size()) << c.label;
    }
}

TEST(StreamValues, RoundTripLittleEndian) {
    Block block;
    AppendInt32(block, -2);
    AppendDouble(block, 41369.25);
    AppendByte(block, 0xAB);
    AppendBytes(block, "xy", 2);
    EXPECT_EQ(Bytes(block).substr(0, 4), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(block.Length(), 15u);

    uint32_t position = 0;
    int32_t number = 0;
    double date = 0;
    uint8_t byte = 0;
    char pair[2] = {};
    ReadInt32(block, position, number);
    ReadDouble(block, position, date);
    ReadByte(block, position, byte);
    ReadBytes(block, position, pair, 2);
    EXPECT_EQ(number, -2);
    EXPECT_EQ(date, 41369.25);
    EXPECT_EQ(byte, 0xAB);
    EXPECT_EQ(std::string(pair, 2), "xy");
    EXPECT_EQ(position, 15u);
}

TEST(StreamRead, BehindTheEndKeepsTheCallersDefaults) {
    // A file of an older layout ends where its last value ends; the values it lacks keep the
    // defaults set before reading, and every later read comes up empty too.
    Block block;
    AppendInt32(block, 7);
    uint32_t position = 0;
    int32_t first = -1, second = -1;
    double third = 1.5;
    ReadInt32(block, position, first);
    ReadInt32(block, position, second);
    ReadDouble(block, position, third);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(third, 1.5);
    // Reads that found nothing still advanced the position by their full size: 4, 8, then 16.
    // ReadString adds just the 4 bytes of its missing count.
    EXPECT_EQ(position, 16u);
    EXPECT_EQ(ReadString(block, position), "");
    EXPECT_EQ(position, 20u);
}

TEST(StreamRead, RefusesReadsThatRunPastTheEnd) {
    struct Case {
        const char* label;
        std::string bytes;
        uint32_t position;
        uint32_t count;
    };
    // 2 + 0xFFFFFFFF wraps to 1 in 32 bits, which a plain comparison of the sum with the length of
    // 6 would let through.
    const Case cases[] = {
        {"4 bytes two before the end", "abcdef", 4, 4},
        {"whole block plus one", "abcdef", 0, 7},
        {"offset plus count wraps", "abcdef", 2, 0xFFFFFFFFu},
        {"behind the end but wrapping", "abcdef", 0xFFFFFFF0u, 0x20},
    };
    for (const Case& c : cases) {
        Block block = BlockOf(c.bytes);
        uint32_t position = c.position;
        char destination[8] = "unset!";
        EXPECT_THROW(ReadBytes(block, position, destination, c.count), EReadError) << c.label;
        // A refusal leaves position and destination untouched, so the check has to come before the
        // copy.
        EXPECT_EQ(position, c.position) << c.label;
        EXPECT_STREQ(destination, "unset!") << c.label;
    }
}

TEST(StreamRead, ChecksTheStringCount) {
    // The limit of 5000 applies to the stored count, NUL included, so the longest text has 4999
    // bytes and ends at position 4 + 5000.
    std::string limit("\x88\x13\x00\x00", 4); // 5000
    Block atLimit = BlockOf(limit + std::string(4999, 'q') + std::string(1, '\0'));
    uint32_t position = 0;
    EXPECT_EQ(ReadString(atLimit, position), std::string(4999, 'q'));
    EXPECT_EQ(position, 5004u);

    struct Case {
        const char* label;
        std::string bytes;
        std::string message;
    };
    // The 5001 bytes are really there, so it is the limit that refuses them and not the end of the
    // data. The count is signed, hence -1 for four FF bytes.
    const Case tooLarge[] = {
        {"5001", std::string("\x89\x13\x00\x00", 4) + std::string(5001, 'q'),
         "String size is 5001"},
        {"negative", std::string("\xFF\xFF\xFF\xFF", 4), "String size is -1"},
    };
    for (const Case& c : tooLarge) {
        Block block = BlockOf(c.bytes);
        position = 0;
        try {
            ReadString(block, position);
            ADD_FAILURE() << c.label << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.message) << c.label;
        }
        // The count has been consumed by the time it is refused; the characters have not.
        EXPECT_EQ(position, 4u) << c.label;
    }
}

TEST(StreamRead, RefusesAStringWhoseCharactersRunPastTheEnd) {
    // The characters would have been read from outside the data.
    for (std::string tail : {std::string(""), std::string("ab")}) {
        // With the empty tail the characters would start exactly at the end. A plain read there
        // comes up empty, but a count of 10 promises data and must throw.
        Block block = BlockOf(std::string("\x0A\x00\x00\x00", 4) + tail);
        uint32_t position = 0;
        EXPECT_THROW(ReadString(block, position), EReadError) << tail.size();
    }
}

TEST(StreamRead, StringStopsAtTheFirstNul) {
    Block block = BlockOf(std::string("\x05\x00\x00\x00"
                                      "ab\x00"
                                      "cd",
                                      9));
    uint32_t position = 0;
    EXPECT_EQ(ReadString(block, position), "ab");
    // The position moves by the stored count, 4 + 5, and not by the two characters returned, so
    // the next value is found in its place.
    EXPECT_EQ(position, 9u);
}
