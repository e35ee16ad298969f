// Columns sized to their texts: the time columns of the session lists, the value column of a
// category tree and the due date of the to-do list hold their caption and their usual content at
// their default widths, measured
// with the fonts the list uses, also when the list is as narrow as the main window makes it at
// its first size. Fitting keeps the smaller needs first and gives the room some columns' texts
// leave to columns whose texts are cut.
#include "views/ColumnWidths.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/QtText.h"
#include "services/core/Languages.h"
#include "tests/views/DayListFixture.h"
#include "tests/views/TestLists.h"
#include "views/PlanCtrl.h"
#include "views/SessionCtrl.h"
#include "views/TCatTree.h"
#include "views/TimeSpCtrl.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A session on the last evening of 2026, as long as a session within one day gets.
struct LateSession : TwoSystems {
    LateSession() {
        Late = Session(EncodeDate(2026, 12, 31) + EncodeTime(0, 0, 0, 0),
                       EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 0, 0), Client("Acme"),
                       User("Ann"));
    }
    Period* Late;
};

struct FormatCase {
    const char* Label;
    TFormatSettings Formats;
};

std::vector<FormatCase> Formats() {
    TFormatSettings plain;
    plain.ShortDateFormat = "yyyy/mm/dd";
    plain.ShortTimeFormat = "hh:nn:ss";
    TFormatSettings wordy = plain;
    wordy.ShortDateFormat = "dddd, d mmmm yyyy";
    wordy.ShortTimeFormat = "hh:nn:ss ampm";
    return {{"C-locale date and time", plain}, {"long day and month names", wordy}};
}

} // namespace

TEST(ColumnWidths, TimeColumnsHoldTheirCaptionAndUsualTextAtTheirDefaultWidth) {
    using Make = std::function<ColListCtrl*(LateSession&)>;
    struct Case {
        const char* Label;
        Make List;
        // The list's width in the main window at its first size.
        int Width;
        int Section;
        std::function<std::vector<AnsiString>(LateSession&)> Contents;
        // Pixels beside the text in its cell (margins, the running clock).
        int Room;
    };
    const Make dayList = [](LateSession& p) {
        return new TimeSpCtrl(nullptr, &p.Document, p.Late->Start, TestImages());
    };
    const Make adminList = [](LateSession& p) {
        return new SessionCtrl(nullptr, &p.Document, TestImages(), nullptr);
    };
    const Make todoList = [](LateSession& p) {
        return new PlanCtrl(nullptr, &p.Document, false, TestImages());
    };
    const Make tree = [](LateSession& p) {
        return new TCatTree(nullptr, CatTreeFull, &p.Document, p.System(0), TestImages());
    };
    const auto none = [](LateSession&) { return std::vector<AnsiString>{}; };
    const auto span = [](LateSession& p) {
        return std::vector<AnsiString>{p.Late->TimeSpanText()};
    };
    const auto length = [](LateSession&) { return std::vector<AnsiString>{"999:59", "10:00"}; };
    const Case cases[] = {
        {"day list: day bar", dayList, 600, 0, none, 0},
        {"day list: time span after the clock", dayList, 600, 1, span, 18 + 4},
        {"day list: length", dayList, 600, 2, length, 4},
        {"administration list: length", adminList, 231, 1, length, 1},
        {"one of four trees: total time", tree, 150, 1, length, 1},
        {"administration to-do list: due date", todoList, 380, 3,
         [](LateSession&) { return std::vector<AnsiString>{DateToStr(EncodeDate(2026, 12, 31))}; },
         4},
    };
    for (const FormatCase& format : Formats()) {
        FormatSettings = format.Formats;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format.Label) + ", " + c.Label);
            LateSession project;
            ShownList<ColListCtrl> shown(c.List(project), nullptr, c.Width);
            ColListCtrl& list = *shown.Control;
            ASSERT_LT(c.Section, list.Header->Sections.Count());
            const THeaderSection* section = list.Header->Sections[c.Section];
            // The header shortens a caption to its section less 8 pixels.
            EXPECT_LE(QFontMetrics(list.Header->font()).horizontalAdvance(ToQt(section->Text)),
                      section->Width() - 8)
                << section->Text << " in " << section->Width() << " pixels";
            for (const AnsiString& text : c.Contents(project))
                EXPECT_LE(QFontMetrics(list.font()).horizontalAdvance(ToQt(text)) + c.Room,
                          section->Width() - 1)
                    << text << " in " << section->Width() << " pixels";
        }
    }
    FormatSettings = TFormatSettings{};
}

TEST(ColumnWidths, FittingTheListsWiderAndNarrowerAgainKeepsTheTimeColumnsWhole) {
    LateSession project;
    ShownList<TimeSpCtrl> shown(
        new TimeSpCtrl(nullptr, &project.Document, project.Late->Start, TestImages()), nullptr,
        600);
    TimeSpCtrl& list = *shown.Control;
    const auto widths = [&list] {
        std::vector<int> result;
        for (int i = 0; i < list.Header->Sections.Count(); ++i)
            result.push_back(list.Header->Sections[i]->Width());
        return result;
    };
    const std::vector<int> first = widths();
    shown.Panel->resize(1600, 200);
    const std::vector<int> wide = widths();
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_GE(wide[i], first[i]) << "column " << i;
    // Narrower than at first: the category columns give up their room, the time columns keep
    // what they need.
    shown.Panel->resize(450, 200);
    const std::vector<int> narrow = widths();
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(list.NeededWidth(i), 0) << "column " << i;
        EXPECT_EQ(list.NeededWidth(i), narrow[size_t(i)]) << "column " << i;
    }
    EXPECT_LT(narrow[3], first[3]);
    EXPECT_LT(narrow[4], first[4]);
    shown.Panel->resize(600, 200);
    EXPECT_EQ(first, widths());
}

TEST(ColumnWidths, NeedsAreKeptTheSmallestFirstAndSpareRoomGoesToCutTexts) {
    struct Case {
        const char* Label;
        std::vector<int> Widths;
        std::vector<int> Needs;
        // The widest text of each column with its room (-1: not known); empty: not shared.
        std::vector<int> Contents;
        std::vector<int> After;
    };
    const Case cases[] = {
        {"the smallest need first; the larger one cannot be met after it",
         {50, 25, 25},
         {60, 0, 40},
         {},
         {40, 20, 40}},
        {"a need met already gives nothing", {30, 30, 40}, {30, 0, 50}, {}, {30, 20, 50}},
        {"an empty column gives what its need leaves to a cut one",
         {100, 50},
         {20, 0},
         {0, 90},
         {60, 90}},
        {"cut columns share the spare room by what they lack",
         {100, 50, 50},
         {20, 0, 0},
         {0, 110, 80},
         {20, 104, 76}},
        {"a column whose texts are not known takes no part",
         {100, 50},
         {0, 0},
         {-1, 90},
         {100, 50}},
        {"nothing is cut: nothing moves", {100, 50}, {0, 0}, {10, 20}, {100, 50}},
        {"the pixels the shares leave in rounding are given too",
         {51, 52, 40},
         {0, 0, 0},
         {50, 50, 42},
         {51, 50, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        std::vector<int> widths = c.Widths;
        if (c.Contents.empty())
            KeepNeededWidths(widths, c.Needs, std::vector<int>(widths.size(), 1));
        else
            ShareSpareRoom(widths, c.Needs, c.Contents);
        EXPECT_EQ(c.After, widths);
    }
}
