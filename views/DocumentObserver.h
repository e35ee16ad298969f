#pragma once
// The observer that a view of the project document embeds. It is attached to the document's
// observer sets from its construction to its destruction. The document may go first (when its
// owner is destroyed before the view): it then says so through DocDestroyed, and the observer
// forgets it, so that the view neither reads it nor detaches from it later.
#include "document/Doc.h"

class HalvaneFile;

// Which of the document's observer sets an observer hears: every change (Views), the rebuilt
// time-spending rows (SpendingViews), or both.
enum DocumentSets : unsigned { ChangeSet = 1, SpendingSet = 2 };

void AttachToDocument(view* observer, HalvaneFile* document, unsigned sets);
void DetachFromDocument(view* observer, HalvaneFile* document, unsigned sets);

// `Interface` is `view`, or `catview` for an observer that also hears of category deletions.
template <class Interface = view> class DocumentObserver : public Interface {
public:
    DocumentObserver(const DocumentObserver&) = delete;
    DocumentObserver& operator=(const DocumentObserver&) = delete;

    void DocDestroyed(doc*) final {
        Document = nullptr;
        DocumentGone();
    }

    // Null once the document is gone.
    HalvaneFile* Document;

protected:
    // A null document attaches nothing.
    explicit DocumentObserver(HalvaneFile* document, unsigned sets = ChangeSet)
        : Document(document), Sets(sets) {
        if (Document)
            AttachToDocument(this, Document, Sets);
    }
    ~DocumentObserver() {
        if (Document)
            DetachFromDocument(this, Document, Sets);
    }

    // What the view forgets with the document (its own pointer to it, rows that point into it).
    // Called once for each set the observer hears.
    virtual void DocumentGone() = 0;

private:
    unsigned Sets;
};
