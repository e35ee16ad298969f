/*
 * Throws each exception kind with the same text and catches it through the base class, then shows
 * that sibling kinds do not catch each other.
 */
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

TEST(Exception, KindsAreCaughtAsExceptionAndCarryTheirMessage) {
    const auto check = [](auto thrower, const char* label) {
        SCOPED_TRACE(label);
        try {
            thrower();
            ADD_FAILURE() << "nothing thrown";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "disk full");
            EXPECT_STREQ(e.what(), "disk full");
        }
    };
    check([] { throw Exception("disk full"); }, "Exception");
    check([] { throw EConvertError("disk full"); }, "EConvertError");
    check([] { throw EFileError("disk full"); }, "EFileError");
    check([] { throw EReadError("disk full"); }, "EReadError");
    // Kinds stay apart: a read error is no file error.
    EXPECT_THROW(
        {
            try {
                throw EReadError("x");
            } catch (const EFileError&) {
                // Were EReadError derived from EFileError, this handler would swallow it and the
                // outer check would see no exception.
                ADD_FAILURE() << "caught as EFileError";
            }
        },
        EReadError);
}
