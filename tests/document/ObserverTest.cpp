// Observer sets: who is told of a change, in which order, and what happens when views come and go
// while the set is calling them.
#include "document/Category.h"
#include "document/Doc.h"
#include "document/HalvaneFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Calls are written to one shared trace as "<name>:<event>".
using Trace = std::vector<std::string>;

// Stands in for a category view. All recorders of a test write to one trace, so the order of calls
// across views can be compared. The trace is held by reference and must outlive the recorder.
class Recorder : public catview {
public:
    Recorder(std::string name, Trace& trace) : Name(std::move(name)), Log(trace) {}
    virtual ~Recorder() = default;

    void Update(doc*) override {
        Log.push_back(Name + ":update");
        // Runs after the entry is written, so a view that detaches itself or others in the hook
        // still shows that it was called.
        if (OnUpdate)
            OnUpdate();
    }
    void DocDestroyed(doc*) override { Log.push_back(Name + ":destroyed"); }
    void CategoryRemoved(catdoc*, Category*) override { Log.push_back(Name + ":removed"); }

    std::string Name;
    Trace& Log;
    std::function<void()> OnUpdate;
};

// A view that does not care about categories.
class PlainRecorder : public view {
public:
    PlainRecorder(std::string name, Trace& trace) : Name(std::move(name)), Log(trace) {}
    virtual ~PlainRecorder() = default;
    void Update(doc*) override { Log.push_back(Name + ":update"); }
    void DocDestroyed(doc*) override { Log.push_back(Name + ":destroyed"); }
    std::string Name;
    Trace& Log;
};

// Views in one array so that their address order is their index order.
struct ViewRow {
    explicit ViewRow(Trace& trace)
        : Views{{"a", trace}, {"b", trace}, {"c", trace}, {"d", trace}} {}
    Recorder Views[4];
};

} // namespace

TEST(ObserverSet, AttachTwiceIsHeldOnceAndDetachOnceRemoves) {
    Trace trace;
    ViewRow row(trace);
    // Declared after the trace and the row so that it is destroyed before them: its destructor
    // still calls the attached views, which write to the trace.
    catdoc set;
    set.AttachView(&row.Views[0]);
    set.AttachView(&row.Views[0]);
    set.NotifyViews();
    EXPECT_EQ(trace, (Trace{"a:update"}));
    set.DetachView(&row.Views[0]);
    set.DetachView(&row.Views[0]); // absent: nothing
    set.NotifyViews();
    // The trace was not cleared, so finding the same single entry proves that the second
    // notification called nobody.
    EXPECT_EQ(trace, (Trace{"a:update"}));
}

TEST(ObserverSet, NotifiesInAddressOrderWhateverTheAttachOrder) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}};
    for (const auto& order : orders) {
        Trace trace;
        ViewRow row(trace);
        catdoc set;
        for (int index : order)
            set.AttachView(&row.Views[index]);
        // Removes a different view for each order, to show that a detach keeps the rest sorted.
        // For {3, 2, 1, 0} view c goes, and a, b and d are expected.
        set.DetachView(&row.Views[order[1]]);
        set.NotifyViews();
        Trace expected;
        for (int index = 0; index < 4; ++index)
            if (index != order[1])
                expected.push_back(row.Views[index].Name + ":update");
        EXPECT_EQ(trace, expected);
    }
}

TEST(ObserverSet, ViewsMayComeAndGoDuringANotification) {
    struct Case {
        const char* Label;
        // What b does while the set is in the middle of calling a, b and c. A later view detached
        // now must be skipped in this round, while an attached one waits for the next, even though
        // d's address lies behind b's.
        std::function<void(catdoc&, ViewRow&)> OnUpdateOfB;
        Trace FirstRound;
        Trace SecondRound;
    };
    const std::vector<Case> cases = {
        {"b detaches itself",
         [](catdoc& s, ViewRow& r) { s.DetachView(&r.Views[1]); },
         {"a:update", "b:update", "c:update"},
         {"a:update", "c:update"}},
        {"b detaches a later view",
         [](catdoc& s, ViewRow& r) { s.DetachView(&r.Views[2]); },
         {"a:update", "b:update"},
         {"a:update", "b:update"}},
        {"b detaches an earlier view",
         [](catdoc& s, ViewRow& r) { s.DetachView(&r.Views[0]); },
         {"a:update", "b:update", "c:update"},
         {"b:update", "c:update"}},
        {"b attaches a view",
         [](catdoc& s, ViewRow& r) { s.AttachView(&r.Views[3]); },
         {"a:update", "b:update", "c:update"},
         {"a:update", "b:update", "c:update", "d:update"}},
        {"b detaches everyone",
         [](catdoc& s, ViewRow& r) {
             for (Recorder& v : r.Views)
                 s.DetachView(&v);
         },
         {"a:update", "b:update"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Trace trace;
        ViewRow row(trace);
        catdoc set;
        for (int i = 0; i < 3; ++i)
            set.AttachView(&row.Views[i]);
        bool firstRound = true;
        // The action runs in the first round only. The second round then shows purely which views
        // the first one left attached.
        row.Views[1].OnUpdate = [&] {
            if (firstRound)
                c.OnUpdateOfB(set, row);
        };
        set.NotifyViews();
        EXPECT_EQ(trace, c.FirstRound);
        trace.clear();
        firstRound = false;
        set.NotifyViews();
        EXPECT_EQ(trace, c.SecondRound);
    }
}

TEST(ObserverSet, AViewDestroyedByAnotherDuringANotificationIsNotCalled) {
    Trace trace;
    auto first = std::make_unique<Recorder>("first", trace);
    auto second = std::make_unique<Recorder>("second", trace);
    // The view with the lower address is called first; it destroys the other one.
    std::unique_ptr<Recorder>& killer = first.get() < second.get() ? first : second;
    std::unique_ptr<Recorder>& victim = first.get() < second.get() ? second : first;
    catdoc set;
    set.AttachView(killer.get());
    set.AttachView(victim.get());
    killer->OnUpdate = [&] {
        // The detach must come before the reset, as the set keeps plain pointers and would
        // otherwise hold one to a freed view.
        set.DetachView(victim.get());
        victim.reset();
    };
    set.NotifyViews(); // a call on the freed view would fail under the address sanitizer
    EXPECT_EQ(trace, (Trace{killer->Name + ":update"}));
}

TEST(ObserverSet, CategoryRemovalReachesOnlyCategoryViews) {
    Trace trace;
    Recorder categories("tree", trace);
    PlainRecorder plain("list", trace);
    catdoc set;
    set.AttachView(&categories);
    set.AttachView(&plain);
    // A null category is enough here, since the recorder logs the event without looking at its
    // arguments.
    set.NotifyCategoryRemoved(nullptr);
    EXPECT_EQ(trace, (Trace{"tree:removed"}));
}

TEST(ObserverSet, DestructionTellsEveryViewStillAttachedOnce) {
    Trace trace;
    ViewRow row(trace);
    {
        // The inner scope ends the set's life while the views and the trace still exist. Attached
        // as c, a, b and with b detached again, it must report a before c.
        catdoc set;
        set.AttachView(&row.Views[2]);
        set.AttachView(&row.Views[0]);
        set.AttachView(&row.Views[1]);
        set.DetachView(&row.Views[1]);
    }
    EXPECT_EQ(trace, (Trace{"a:destroyed", "c:destroyed"}));
}

TEST(DocumentDestruction, TellsSpendingViewsFirstThenViewsOncePerSet) {
    Trace trace;
    Recorder both("both", trace);
    Recorder main("main", trace);
    PlainRecorder spending("spending", trace);
    Recorder gone("gone", trace);
    {
        // "both" sits in two sets and is told twice, once by each, while "gone" was detached and
        // hears nothing. That makes the four entries expected below.
        HalvaneFile document;
        document.Views.AttachView(&both);
        document.Views.AttachView(&main);
        document.Views.AttachView(&gone);
        document.SpendingViews.AttachView(&both);
        document.SpendingViews.AttachView(&spending);
        document.Views.DetachView(&gone);
    }
    // An ASSERT, because the slices below step two entries into the trace and would run past its
    // end if it were shorter.
    ASSERT_EQ(trace.size(), 4u);
    // Within a set the order is by address; the sets come SpendingViews first.
    const Trace spendingPart(trace.begin(), trace.begin() + 2);
    const Trace mainPart(trace.begin() + 2, trace.end());
    // Compared as a permutation because the recorders are separate locals whose address order is
    // not fixed. Only the split into two halves checks that SpendingViews came first.
    EXPECT_TRUE(std::is_permutation(spendingPart.begin(), spendingPart.end(),
                                    Trace{"both:destroyed", "spending:destroyed"}.begin()));
    EXPECT_TRUE(std::is_permutation(mainPart.begin(), mainPart.end(),
                                    Trace{"both:destroyed", "main:destroyed"}.begin()));
}
