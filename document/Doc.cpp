/*
 * Delivers the notifications through ForEachView, which walks a copy of the set, so a callback may
 * detach views.
 */
#include "document/Doc.h"

doc::~doc() {
    ForEachView([this](view* observer) { observer->DocDestroyed(this); });
    AttachedViews.clear();
}

void doc::AttachView(view* observer) {
    AttachedViews.insert(observer);
}

void doc::DetachView(view* observer) {
    AttachedViews.erase(observer);
}

void doc::NotifyViews() {
    ForEachView([this](view* observer) { observer->Update(this); });
}

void catdoc::NotifyCategoryRemoved(Category* category) {
    ForEachView([this, category](view* observer) {
        // The set holds plain views too, so the cast picks out those with a CategoryRemoved.
        if (auto* categoryView = dynamic_cast<catview*>(observer))
            categoryView->CategoryRemoved(this, category);
    });
}
