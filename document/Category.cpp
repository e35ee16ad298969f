#include "document/Category.h"

#include "document/CatSys.h"
#include "document/HalvaneFile.h"
#include "document/VorMem.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"

#include <algorithm>

bool CategoryNameLess(const Category* a, const Category* b) {
    const int order = CompareText(a->GetName(), b->GetName());
    if (order != 0)
        return order > 0;
    return std::less<const Category*>()(a, b);
}

Category::Category(HalvaneFile* document, CatSys* system) : Document(document), System(system) {
    Document->RegisterGid(this);
}

Category::~Category() {
    for (Category* child : ChildList)
        delete child;
    ChildList.clear();
    Document->ForgetGid(this);
}

Category* Category::CreateChild(const AnsiString& name) {
    auto* child = new Category(Document, System);
    child->Name = name;
    InsertChild(child);
    return child;
}

void Category::InsertChild(Category* child) {
    if (!child)
        throw Exception();
    child->Parent = this;
    auto place = ChildList.begin();
    while (place != ChildList.end() && CategoryNameLess(*place, child))
        ++place;
    ChildList.insert(place, child);
}

void Category::RemoveChild(Category* child) {
    auto found = std::find(ChildList.begin(), ChildList.end(), child);
    if (found != ChildList.end())
        ChildList.erase(found);
}

void Category::SetName(const AnsiString& name) {
    Name = name;
    if (Parent) {
        Parent->RemoveChild(this);
        Parent->InsertChild(this);
    }
}

void Category::Rename(const AnsiString& name) {
    Document->CatStates.push_back({Name, RelatedFile});
    SetName(name);
    VorMem record(RENAME);
    record.AddInt(Gid, REFGID);
    record.AddString(name, NAME);
    Document->AppendRecord(record);
}

void Category::RestoreState(const CatState& state) {
    RelatedFile = state.RelatedFile;
    SetName(state.Name);
}

void Category::NoteDeletedGids() {
    Document->NoteDeletedGid(Gid);
    for (Category* child : ChildList)
        child->NoteDeletedGids();
}
