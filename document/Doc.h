#pragma once
// Observer sets of the document: views attach to a set and are told after every change, and once
// more when the set is destroyed.
#include <cstddef>
#include <set>

class doc;
class catdoc;
class Category;

// The observer interface every data view implements. Views own their observer and detach it in
// their destructor; nobody deletes a view through this interface.
class view {
public:
    // The owner of `source` changed; the view rebuilds what it shows from the document.
    virtual void Update(doc* source) = 0;
    // `source` is being destroyed; the view must not use it any more.
    virtual void DocDestroyed(doc* source) = 0;

protected:
    ~view() = default;
};

// A view that also wants to hear of a category before it is deleted.
class catview : public view {
public:
    virtual void CategoryRemoved(catdoc* source, Category* category) = 0;

protected:
    ~catview() = default;
};

// A set of views ordered by address; a view attached twice is held once.
class doc {
public:
    using viewlisttype = std::set<view*>;

    doc() = default;
    doc(const doc&) = delete;
    doc& operator=(const doc&) = delete;
    // Tells every view still attached that the set is gone, then forgets them.
    virtual ~doc();

    void AttachView(view* observer);
    void DetachView(view* observer);
    // Calls view::Update on every attached view in address order. A view may attach or detach
    // views (itself included) from its Update: a view detached meanwhile is not called any more,
    // one attached meanwhile is first called at the next notification.
    void NotifyViews();

    bool IsAttached(view* observer) const { return AttachedViews.count(observer) != 0; }
    size_t ViewCount() const { return AttachedViews.size(); }

protected:
    // Calls `call` for every view attached now that is still attached when its turn comes.
    template <class Call> void ForEachView(Call call);

    viewlisttype AttachedViews;
};

// The document's main observer set, which also announces category deletions.
class catdoc : public doc {
public:
    // Tells every attached catview, in address order, that `category` is about to be deleted;
    // plain views are skipped.
    void NotifyCategoryRemoved(Category* category);
};

template <class Call> void doc::ForEachView(Call call) {
    // A snapshot, because a view may change the set while it is being called.
    const viewlisttype snapshot = AttachedViews;
    for (view* observer : snapshot)
        if (AttachedViews.count(observer))
            call(observer);
}
