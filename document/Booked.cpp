#include "document/Booked.h"

#include "document/CatSys.h"
#include "document/CatSysDescr.h"
#include "document/HalvaneFile.h"

Booked::Booked(HalvaneFile* document) : Document(document) {
    Document->RegisterGid(this);
}

Booked::~Booked() {
    Document->ForgetGid(this);
    Document->RemoveBooked(this);
}

void Booked::NoteDeletedGids() {
    Document->NoteDeletedGid(Gid);
}

void Booked::RemapCategories(const std::vector<CatSysDescr>& systems) {
    std::vector<Category*> remapped;
    remapped.reserve(systems.size());
    for (size_t i = 0; i < systems.size(); ++i) {
        const int32_t source = systems[i].Index;
        if (source >= 0 && static_cast<size_t>(source) < Categories.size())
            remapped.push_back(Categories[source]);
        else
            remapped.push_back(Document->CatSystems[i]->GetRoot());
    }
    Categories = std::move(remapped);
}
