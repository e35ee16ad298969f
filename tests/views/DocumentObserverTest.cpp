// The observer a view embeds: which of the document's sets it hears, and that it lets go of a
// document that goes first without reaching back into it.
#include "views/DocumentObserver.h"
#include "document/HalvaneFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the two kinds of call a set makes on its observer. Both counters add up over the sets, so
// an observer attached to two sets counts two for one event in each.
class CountingObserver : public DocumentObserver<> {
public:
    CountingObserver(HalvaneFile* document, unsigned sets) : DocumentObserver(document, sets) {}

    void Update(doc*) override { ++Updates; }

    int Updates = 0;
    int Gone = 0;

protected:
    void DocumentGone() override { ++Gone; }
};

struct SetCase {
    const char* Label;
    unsigned Sets;
    bool HearsChanges;
    bool HearsSpending;
};

const SetCase Cases[] = {
    {"changes", ChangeSet, true, false},
    {"spending rows", SpendingSet, false, true},
    {"both", ChangeSet | SpendingSet, true, true},
};

TEST(DocumentObserver, HearsItsSetsWhileItLivesAndDetachesFromThemAtItsEnd) {
    for (const SetCase& c : Cases) {
        HalvaneFile document;
        // A document may have views of its own, so the end of the test compares with these counts
        // and not with zero.
        const size_t changeViews = document.Views.ViewCount();
        const size_t spendingViews = document.SpendingViews.ViewCount();
        {
            // The observer lives only in this inner block. Its destructor has to detach it while
            // the document is still there, which the counts after the block check.
            CountingObserver observer(&document, c.Sets);
            EXPECT_EQ(document.Views.IsAttached(&observer), c.HearsChanges) << c.Label;
            EXPECT_EQ(document.SpendingViews.IsAttached(&observer), c.HearsSpending) << c.Label;
            document.Views.NotifyViews();
            document.SpendingViews.NotifyViews();
            // The bools add up as 0 or 1: "changes" expects 1 + 0 = 1 update, "both" expects 1 + 1
            // = 2.
            EXPECT_EQ(observer.Updates, int(c.HearsChanges) + int(c.HearsSpending)) << c.Label;
        }
        EXPECT_EQ(document.Views.ViewCount(), changeViews) << c.Label;
        EXPECT_EQ(document.SpendingViews.ViewCount(), spendingViews) << c.Label;
    }
}

TEST(DocumentObserver, ForgetsADocumentThatGoesFirstOncePerSetAndDetachesNothingLater) {
    for (const SetCase& c : Cases) {
        auto document = std::make_unique<HalvaneFile>();
        auto observer = std::make_unique<CountingObserver>(document.get(), c.Sets);
        // Destroys the document while the observer is attached; the observer must clear its
        // pointer here, because its own destructor runs later and must find nothing to detach
        // from.
        document.reset();
        EXPECT_EQ(observer->Document, nullptr) << c.Label;
        EXPECT_EQ(observer->Gone, int(c.HearsChanges) + int(c.HearsSpending)) << c.Label;
        // Under the address sanitizer a detach from the freed sets would stop the test here.
        observer.reset();
    }
}

// With a null document both set bits are ignored, and no document counts as gone because there
// never was one.
TEST(DocumentObserver, WithoutADocumentAttachesToNothing) {
    CountingObserver observer(nullptr, ChangeSet | SpendingSet);
    EXPECT_EQ(observer.Document, nullptr);
    EXPECT_EQ(observer.Gone, 0);
}

} // namespace
