// Time-spending rows under the start categories: own rows for items filed exactly there, one
// bucket per sub-category for everything deeper, their order, and when they are rebuilt.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Cost.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/ResourceMap.h"
#include "tests/document/CountingView.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace journal;

namespace {

// A time in March 2024. The fixture's clock stands at noon on the 6th, so day 6 is today.
TDateTime At(int day, int hour) {
    return EncodeDate(2024, 3, day) + EncodeTime(hour, 0, 0, 0);
}

// Clients and Users; the start categories are the Clients root and the user Ann.
struct Spendings : Project {
    Spendings() : Project({"Clients", "Users"}), Clock(At(6, 12)) {
        Ann = journal::At(System(1), "Ann");
        System(0)->StartCategory = System(0)->GetRoot();
        System(1)->StartCategory = Ann;
        // Without this flag a calculation leaves the rows empty.
        Document.TimeSpendingsWanted = true;
        // Attached to SpendingViews, so the counter sees only announcements of these rows.
        Document.SpendingViews.AttachView(&Counter);
    }
    // Members go before the Project base, so the counter has to leave the document's list while it
    // still exists.
    ~Spendings() { Document.SpendingViews.DetachView(&Counter); }
    Category* Clients(const std::string& path) { return journal::At(System(0), path); }
    Category* Users(const std::string& path) { return journal::At(System(1), path); }

    // Puts the session straight into the document's list without counting it. Rows change only
    // once a test calls fullCalc, CountSession or SelectCategory.
    Period* Session(TDateTime start, double hours, Category* client, Category* user) {
        auto* session = new Period(&Document);
        session->Start = start;
        session->Stop(start + hours / 24);
        session->Categories = {client, user};
        Document.Sessions.push_back(session);
        return session;
    }
    // A row as text: a session by its start hour, a bucket by name and hours.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (UsedResource* row : Document.UsedResources) {
            if (auto* session = dynamic_cast<Period*>(row)) {
                int hour, min, sec, msec;
                DecodeTime(session->Start, hour, min, sec, msec);
                rows.push_back("session " + std::to_string(hour));
            } else if (auto* bucket = dynamic_cast<ResourceMap*>(row)) {
                // Time is in days. Times 24 gives hours, and adding 0.5 before the cut rounds, so
                // a sum just below 3 hours still prints as 3h.
                rows.push_back(bucket->Category->GetName() + " " +
                               std::to_string(static_cast<int>(bucket->Time * 24 + 0.5)) + "h " +
                               std::to_string(bucket->Money));
            } else {
                rows.push_back("cost");
            }
        }
        return rows;
    }

    FrozenClock Clock;
    CountingView Counter;
    Category* Ann;
};

TEST(TimeSpendings, SessionsAtTheStartFirstThenOneBucketPerSubcategory) {
    Spendings doc;
    Category* root = doc.System(0)->GetRoot();
    doc.Session(At(6, 8), 1, root, doc.Ann);
    doc.Session(At(6, 9), 1, root, doc.Ann);
    doc.Session(At(6, 7), 2, doc.Clients("beta/deep"), doc.Ann);
    doc.Session(At(6, 6), 1, doc.Clients("Alpha"), doc.Ann);
    doc.Session(At(6, 5), 1, doc.Clients("beta"), doc.Ann);
    // Below the start in both systems: one bucket in each, no row of its own.
    doc.Session(At(6, 4), 3, doc.Clients("Gamma"), doc.Users("Ann/Zed/Deeper"));
    // Another user: not in the selection.
    doc.Session(At(6, 3), 5, root, doc.Users("Bob"));
    doc.Document.fullCalc();

    // Sessions come latest first, though 8 was added before 9. The beta bucket adds 2 hours from
    // beta/deep to 1 of its own. The 3-hour session in Gamma and Ann/Zed/Deeper counts in full in
    // both Gamma and Zed. Zed comes last because its system does.
    EXPECT_EQ(doc.Rows(), (std::vector<std::string>{"session 9", "session 8", "Alpha 1h 0",
                                                    "beta 3h 0", "Gamma 3h 0", "Zed 3h 0"}));
    EXPECT_EQ(doc.Document.Resources.size(), 4u);
    EXPECT_EQ(doc.Counter.Updates, 1);
}

TEST(TimeSpendings, FollowTheFilterButPlaceExpensesRegardless) {
    Spendings doc;
    Category* root = doc.System(0)->GetRoot();
    doc.Session(At(6, 8), 1, root, doc.Ann);
    doc.Session(At(4, 8), 1, root, doc.Ann);
    auto* cost = new Cost(&doc.Document);
    cost->Categories = {doc.Clients("beta"), doc.Ann};
    cost->Amount = 125000;
    doc.Document.Costs.push_back(cost);
    doc.Document.FilterMode = 2;
    doc.Document.CalcFilterDays();
    // SelectCategory rebuilds the rows itself, so no fullCalc is needed. The expense in beta lies
    // outside the selection and is still listed.
    doc.System(0)->SelectCategory(doc.Clients("other"));
    // The category filter hides both sessions.
    EXPECT_EQ(doc.Rows(), (std::vector<std::string>{"beta 0h 125000"}));

    // The date filter alone keeps today's session.
    doc.System(0)->SelectCategory(root);
    EXPECT_EQ(doc.Rows(), (std::vector<std::string>{"session 8", "beta 0h 125000"}));
}

TEST(TimeSpendings, NoStartCategoryMeansNoRows) {
    Spendings doc;
    doc.Session(At(6, 8), 1, doc.System(0)->GetRoot(), doc.Ann);
    // One system without a start category is enough to leave no rows, even though Clients still
    // has one.
    doc.System(1)->StartCategory = nullptr;
    doc.Document.fullCalc();
    EXPECT_TRUE(doc.Document.UsedResources.empty());
    EXPECT_TRUE(doc.Document.Resources.empty());
}

TEST(TimeSpendings, CountedSessionsJoinAtTheFrontWithoutTouchingBuckets) {
    Spendings doc;
    doc.Session(At(6, 5), 1, doc.Clients("beta"), doc.Ann);
    doc.Document.fullCalc();
    Period* added = doc.Session(At(6, 4), 2, doc.Clients("beta"), doc.Ann);
    doc.Document.CountSession(added);
    // The new session lies in beta, yet it gets a row of its own in front, and the bucket keeps
    // its 1 hour instead of growing to 3.
    EXPECT_EQ(doc.Rows(), (std::vector<std::string>{"session 4", "beta 1h 0"}));
}

TEST(TimeSpendings, AreEmptiedAndNotAnnouncedWhileNoViewWantsThem) {
    Spendings doc;
    Period* session = doc.Session(At(6, 8), 1, doc.System(0)->GetRoot(), doc.Ann);
    doc.Session(At(6, 7), 1, doc.Clients("beta"), doc.Ann);
    doc.Document.fullCalc();
    ASSERT_EQ(doc.Document.UsedResources.size(), 2u);

    doc.Document.TimeSpendingsWanted = false;
    doc.Document.fullCalc();
    EXPECT_TRUE(doc.Document.UsedResources.empty());
    EXPECT_TRUE(doc.Document.Resources.empty());
    // Still the one announcement from the first calculation.
    EXPECT_EQ(doc.Counter.Updates, 1);

    // Sessions counted meanwhile do not collect as rows that nothing would take away.
    doc.Document.UncountSession(session);
    session->Start -= 1;
    doc.Document.CountSession(session);
    EXPECT_TRUE(doc.Document.UsedResources.empty());
}

TEST(UsedResourceOrder, SortsBucketsBySystemThenNameIgnoringCase) {
    Spendings doc;
    // Filled by hand with just the two fields the order reads for buckets. The system index is set
    // freely, although all three categories are in Clients.
    ResourceMap first, second, third;
    first.Category = doc.Clients("zeta");
    first.SystemIndex = 0;
    second.Category = doc.Clients("Beta");
    second.SystemIndex = 1;
    third.Category = doc.Clients("ALPHA");
    third.SystemIndex = 1;
    // The system decides before the name: zeta in system 0 precedes ALPHA in system 1.
    EXPECT_TRUE(UsedResourceOrder(&first, &third));
    EXPECT_TRUE(UsedResourceOrder(&third, &second));
    EXPECT_FALSE(UsedResourceOrder(&second, &third));

    ResourceMap same;
    same.Category = doc.Clients("beta");
    same.SystemIndex = 1;
    // Names that differ only in case tie, so neither bucket comes before the other.
    EXPECT_FALSE(UsedResourceOrder(&same, &second));
    EXPECT_FALSE(UsedResourceOrder(&second, &same));

    Period* session = doc.Session(At(6, 8), 1, doc.Ann, doc.Ann);
    // A session precedes a bucket whatever the bucket's system or name.
    EXPECT_TRUE(UsedResourceOrder(session, &first));
    EXPECT_FALSE(UsedResourceOrder(&first, session));
}

} // namespace
