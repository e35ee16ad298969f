// Choosing a user on the home screen, the "only this category" and "reset" shortcuts of the
// filter, and the overlap warning of manual entry.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Doc.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "tests/document/CountingView.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace journal;

namespace {

// A date-time is a whole-day number plus a fraction of a day, so At(12, 0) is the number of 11
// March 2026 plus 0.5.
TDateTime At(int hour, int min, int sec = 0) {
    return EncodeDate(2026, 3, 11) + EncodeTime(hour, min, sec, 0);
}

// Two systems, the second one listing the users.
struct Team : Project {
    // UsersCatSysIndex makes the second system the one SelectUser works on. The watcher is
    // attached last, so its count holds nothing from building the categories.
    Team() : Project({"Clients", "Users"}) {
        Document.UsersCatSysIndex = 1;
        Design = journal::At(System(0), "Acme/Design");
        Ann = journal::At(System(1), "Ann");
        Bob = journal::At(System(1), "Bob");
        Document.Views.AttachView(&Watcher);
    }
    // Watcher is destroyed before the Document of the base class, so it has to leave the view list
    // first or the document would keep a dangling pointer.
    ~Team() { Document.Views.DetachView(&Watcher); }

    // Puts the session straight into the document's list without counting it, so FilteredSessions
    // shows it after the next recalculation, here the one SelectUser causes. A running session
    // ignores stop.
    Period* Session(TDateTime start, TDateTime stop, Category* user, bool running = false) {
        auto* session = new Period(&Document);
        session->Start = start;
        if (!running)
            session->Stop(stop);
        session->Categories = {System(0)->GetRoot(), user};
        Document.Sessions.push_back(session);
        if (running)
            Document.AddRunningSession(session);
        return session;
    }
    bool Filters(const Period* session) const {
        const auto& list = Document.FilteredSessions;
        return std::find(list.begin(), list.end(), session) != list.end();
    }

    Category* Design;
    Category* Ann;
    Category* Bob;
    CountingView Watcher;
};

TEST(SelectUser, LimitsTheViewsToTheUserAndMakesThemTheStartCategory) {
    Team team;
    Period* ofAnn = team.Session(At(9, 0), At(10, 0), team.Ann);
    Period* ofBob = team.Session(At(11, 0), At(12, 0), team.Bob);
    team.System(0)->SelectCategory(team.Design);
    // Yesterday's filter is on beforehand, so the later check for mode 0 shows that SelectUser
    // drops the date filter along with the client selection.
    team.Document.FilterMode = 3;
    team.Document.CalcFilterDays();
    const int updatesBefore = team.Watcher.Updates;

    team.Document.SelectUser(team.Ann);

    EXPECT_EQ(team.System(1)->StartCategory, team.Ann);
    EXPECT_EQ(team.System(1)->CurrentCategory, team.Ann);
    EXPECT_TRUE(team.Ann->Selected);
    EXPECT_EQ(team.System(0)->CurrentCategory, team.System(0)->GetRoot());
    EXPECT_FALSE(team.Design->Selected);
    EXPECT_EQ(team.Document.FilterMode, 0);
    EXPECT_TRUE(team.Filters(ofAnn));
    EXPECT_FALSE(team.Filters(ofBob));
    // Two systems and the date mode change, yet the views are told once.
    EXPECT_EQ(team.Watcher.Updates, updatesBefore + 1);
}

TEST(SelectUser, NoUserOrTheRootShowsEveryonesDataAgain) {
    for (bool chooseRoot : {false, true}) {
        SCOPED_TRACE(chooseRoot ? "root" : "no user");
        Team team;
        Period* ofBob = team.Session(At(11, 0), At(12, 0), team.Bob);
        team.Document.SelectUser(team.Ann);
        // Without this the last check would pass even if SelectUser had filtered nothing.
        ASSERT_FALSE(team.Filters(ofBob));

        team.Document.SelectUser(chooseRoot ? team.System(1)->GetRoot() : nullptr);

        EXPECT_EQ(team.System(1)->CurrentCategory, team.System(1)->GetRoot());
        EXPECT_EQ(team.Document.FilterMode, 0);
        EXPECT_TRUE(team.Filters(ofBob));
    }
}

TEST(SelectUser, ChoosingTheSameUserAgainNotifiesNobody) {
    Team team;
    team.Document.SelectUser(team.Bob);
    const int updates = team.Watcher.Updates;
    team.Document.SelectUser(team.Bob);
    EXPECT_EQ(team.Watcher.Updates, updates);
    EXPECT_TRUE(team.Document.ResetFilter());  // Bob was current
    EXPECT_FALSE(team.Document.ResetFilter()); // nothing left to reset
}

TEST(FindOverlappingSession, FindsTheFirstSessionThatOverlapsByMoreThanTheMargin) {
    // With now fixed at 15:00 the running session spans 13:00 to 15:00: a probe from 14:00 meets
    // it, one from 15:30 does not.
    FrozenClock clock(At(15, 0));
    struct Case {
        const char* Label;
        TDateTime Start, Stop;
        int Expected; // index among the sessions below, -1 for none
    } cases[] = {
        {"inside the first", At(9, 15), At(9, 45), 0},
        {"touching the first's end", At(10, 0), At(10, 30), -1},
        {"overlapping by half a minute", At(9, 59, 30), At(10, 30), -1},
        {"overlapping by two minutes", At(9, 58), At(10, 30), 0},
        {"the filtered-out session is passed over", At(11, 10), At(11, 20), -1},
        {"the running session lasts until now", At(14, 0), At(14, 30), 2},
        {"after now", At(15, 30), At(16, 0), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Team team;
        std::vector<Period*> sessions = {
            team.Session(At(9, 0), At(10, 0), team.Ann),
            team.Session(At(11, 0), At(12, 0), team.Bob),
            team.Session(At(13, 0), 0, team.Ann, true),
        };
        // Fills FilteredSessions with Ann's two sessions and leaves Bob's out, which is why the
        // 11:10 probe finds nothing.
        team.Document.SelectUser(team.Ann);
        Period probe(&team.Document);
        probe.Start = c.Start;
        probe.Stop(c.Stop);
        probe.Categories = {team.System(0)->GetRoot(), team.Ann};

        Period* found = team.Document.FindOverlappingSession(&probe);

        // The margin lies between the two borderline cases: 9:59:30 to 10:00 is 30 seconds and is
        // ignored, 9:58 to 10:00 is two minutes and counts.
        EXPECT_EQ(found, c.Expected < 0 ? nullptr : sessions[c.Expected]);
    }
}

} // namespace
