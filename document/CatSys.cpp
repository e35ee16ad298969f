#include "document/CatSys.h"

#include "document/Category.h"
#include "document/HalvaneFile.h"

CatSys::CatSys(HalvaneFile* document) : Document(document) {
    Document->RegisterGid(this);
}

CatSys::~CatSys() {
    Document->ForgetGid(this);
    delete Root;
}

void CatSys::SetRoot(Category* root) {
    if (Root && Root != root)
        delete Root;
    Root = root;
    root->Parent = nullptr;
    root->SetCatSys(this);
    root->Selected = true;
    CurrentCategory = root;
}

void CatSys::NoteDeletedGids() {
    Document->NoteDeletedGid(Gid);
}
