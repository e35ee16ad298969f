/*
 * Checks the writer and reader of little endian binary records against each other and against
 * fixed bytes. One test pins the exact byte layout, so that both sides cannot drift together
 * unnoticed; another sends extreme values through a round trip. The rest cover the end of the
 * data: a read that does not fit throws EReadError and leaves the position where it was.
 */
#include "platform/core/ByteOrder.h"

#include "platform/core/Exception.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

TEST(ByteWriter, WritesLittleEndianFieldsByteForByte) {
    ByteWriter w;
    w.WriteInt8(-2);
    w.WriteInt16(0x1234);
    w.WriteInt32(-2);
    w.WriteUInt32(0xA1B2C3D4u);
    w.WriteInt64(0x0102030405060708LL);
    w.WriteDouble(1.0);
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    w.WriteBytes(std::string("ab\0", 3));
    // One literal per field also keeps the bytes apart: written together, the "ab" after \x3F
    // would be read as further hex digits. The sum of the field sizes keeps the zero bytes in the
    // string.
    const std::string expected("\xFE"
                               "\x34\x12"
                               "\xFE\xFF\xFF\xFF"
                               "\xD4\xC3\xB2\xA1"
                               "\x08\x07\x06\x05\x04\x03\x02\x01"
                               "\x00\x00\x00\x00\x00\x00\xF0\x3F"
                               "ab\0",
                               1 + 2 + 4 + 4 + 8 + 8 + 3);
    EXPECT_EQ(w.Bytes(), expected);
}

TEST(ByteReader, ReadsBackWhatWasWritten) {
    ByteWriter w;
    w.WriteInt8(-128);
    w.WriteUInt8(255);
    w.WriteInt16(-32768);
    w.WriteInt32(std::numeric_limits<int32_t>::min());
    w.WriteUInt32(0xFFFFFFFFu);
    w.WriteInt64(std::numeric_limits<int64_t>::min());
    w.WriteDouble(-0.0);
    w.WriteDouble(45351.75);
    w.WriteBytes("xyz", 3);
    const std::string bytes = w.Take();
    ByteReader r(bytes);
    EXPECT_EQ(r.ReadInt8(), -128);
    EXPECT_EQ(r.ReadUInt8(), 255);
    EXPECT_EQ(r.ReadInt16(), -32768);
    EXPECT_EQ(r.ReadInt32(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.ReadUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.ReadInt64(), std::numeric_limits<int64_t>::min());
    const double negativeZero = r.ReadDouble();
    // -0.0 equals 0 in a comparison, so only the sign bit shows that it survived.
    EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
    EXPECT_EQ(r.ReadDouble(), 45351.75);
    EXPECT_EQ(r.Left(), 3u);
    EXPECT_EQ(r.ReadBytes(3), "xyz");
    EXPECT_TRUE(r.AtEnd());
    // Reading nothing is allowed even at the end.
    EXPECT_EQ(r.ReadBytes(0), "");
}

TEST(ByteReader, RefusesReadsPastTheEndAndKeepsItsPosition) {
    const std::string bytes("\x01\x02\x03\x04\x05", 5);
    // The huge counts are aimed at the range check: position 1 plus the largest int64 would
    // overflow, and a negative count becomes very large as an unsigned size.
    struct Case {
        const char* Label;
        void (*Read)(ByteReader&);
    } cases[] = {
        {"int64 from 4 bytes", [](ByteReader& r) { r.ReadInt64(); }},
        {"double from 4 bytes", [](ByteReader& r) { r.ReadDouble(); }},
        {"5 bytes from 4", [](ByteReader& r) { r.ReadBytes(5); }},
        {"skip 5 of 4", [](ByteReader& r) { r.Skip(5); }},
        {"negative count", [](ByteReader& r) { r.ReadBytes(-1); }},
        {"count past 2^63", [](ByteReader& r) { r.Skip(std::numeric_limits<int64_t>::max()); }},
        {"count that wraps size_t",
         [](ByteReader& r) { r.ReadBytes(std::numeric_limits<int64_t>::min()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ByteReader r(bytes);
        // One byte is read first, so four are left and an unchanged position 1 differs from a
        // reset to 0.
        r.ReadInt8();
        EXPECT_THROW(c.Read(r), EReadError);
        EXPECT_EQ(r.Position(), 1u);
        // The bytes 02 03 04 05, lowest first, give 0x05040302.
        EXPECT_EQ(r.ReadInt32(), 0x05040302); // the bytes are still there
    }
}

TEST(ByteReader, ErrorSaysHowMuchWasMissing) {
    ByteReader r("\x01\x02", 2);
    try {
        r.ReadInt32();
        FAIL() << "no error";
    } catch (const EReadError& e) {
        // Four bytes are wanted and two are there, so two are missing; the position named is where
        // the read began.
        EXPECT_EQ(e.Message, "record data ends after 2 bytes, 2 more needed at byte 0");
    }
}

TEST(ByteReader, EmptyRangeWithoutDataIsAtEnd) {
    // A null pointer is accepted together with length 0, and behaves like data already read to its
    // end.
    ByteReader r(nullptr, 0);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.ReadBytes(0), "");
    EXPECT_THROW(r.ReadInt8(), EReadError);
}
