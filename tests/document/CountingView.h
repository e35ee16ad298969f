#pragma once
// A view of a document that counts how often the document told it to update.
#include "document/Doc.h"

struct CountingView : view {
    void Update(doc*) override { ++Updates; }
    void DocDestroyed(doc*) override {}
    int Updates = 0;
};
