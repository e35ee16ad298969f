/*
 * Maps the bits of `sets` to the document's two observer lists; detaching needs the bits used for
 * attaching, and 3 (ChangeSet | SpendingSet) touches both.
 */
#include "views/DocumentObserver.h"

#include "document/HalvaneFile.h"

void AttachToDocument(view* observer, HalvaneFile* document, unsigned sets) {
    if (sets & SpendingSet)
        document->SpendingViews.AttachView(observer);
    if (sets & ChangeSet)
        document->Views.AttachView(observer);
}

void DetachFromDocument(view* observer, HalvaneFile* document, unsigned sets) {
    if (sets & SpendingSet)
        document->SpendingViews.DetachView(observer);
    if (sets & ChangeSet)
        document->Views.DetachView(observer);
}
