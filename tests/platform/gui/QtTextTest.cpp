// Texts cross between the program's byte strings and Qt without losing a character.
#include "platform/gui/QtText.h"

#include <gtest/gtest.h>

TEST(QtText, ShowsEveryStoredTextAndGivesBackUtf8) {
    struct Case {
        const char* Label;
        AnsiString Stored;
        QString Shown;
        // Differs from Stored only in the Windows-1252 row: bytes that are not valid UTF-8 are
        // read as Windows-1252, so \xE9 returns as \xC3\xA9 and \x80 as \xE2\x82\xAC. A round trip
        // may therefore change the bytes but not the characters.
        AnsiString Back;
    } cases[] = {
        {"plain", "Design", QStringLiteral("Design"), "Design"},
        {"UTF-8 accents", "Caf\xC3\xA9 \xE2\x82\xAC", QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"),
         "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"Windows-1252 bytes", "Caf\xE9 \x80", QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"),
         "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"empty", "", QString(), ""},
        {"embedded NUL kept", AnsiString("a\0b", 3), QString::fromUtf8("a\0b", 3),
         AnsiString("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // QString compares a null and an empty string as equal, so the empty row accepts either
        // from ToQt.
        EXPECT_EQ(ToQt(c.Stored), c.Shown);
        EXPECT_EQ(FromQt(ToQt(c.Stored)), c.Back);
    }
}
