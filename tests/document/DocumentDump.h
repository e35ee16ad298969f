#pragma once
// A canonical text of a document's content, for tests that compare a document before and after
// a sequence of operations: every system with its tree (ids, names, related files, parents, in
// child order), every session and task ordered by id with its fields and category ids, the
// running sessions and the deleted objects kept for undo. Derived data (totals, lists, the
// selection) is left out: it is rebuilt from this content.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace dump {

inline std::string Time(TDateTime value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9f", value);
    return text;
}

inline std::string Ids(const std::vector<Category*>& categories) {
    std::string text;
    for (const Category* category : categories)
        text += " " + std::to_string(category ? category->Gid : -1);
    return text;
}

inline void Tree(std::ostringstream& out, const Category* category, int depth) {
    out << std::string(2 * depth, ' ') << category->Gid << " '" << category->Name << "' file '"
        << category->RelatedFile << "' parent " << (category->Parent ? category->Parent->Gid : -1)
        << (category->IsDeleted() ? " deleted" : "") << "\n";
    for (const Category* child : category->Children())
        Tree(out, child, depth + 1);
}

template <class List> auto ById(const List& list) {
    std::vector<typename List::value_type> objects(list.begin(), list.end());
    std::sort(objects.begin(), objects.end(), [](auto* a, auto* b) { return a->Gid < b->Gid; });
    return objects;
}

inline std::string Document(const HalvaneFile& document) {
    std::ostringstream out;
    for (const CatSys* system : document.CatSystems) {
        out << "system " << system->Gid << " users " << system->Users << "\n";
        if (system->GetRoot())
            Tree(out, system->GetRoot(), 1);
    }
    for (const Period* session : ById(document.Sessions))
        out << "session " << session->Gid << " start " << Time(session->Start)
            << (session->Stopped ? " stop " + Time(session->StopTime) : std::string(" running"))
            << (session->IsDeleted() ? " deleted" : "") << " in" << Ids(session->Categories)
            << "\n";
    for (const Plan* task : ById(document.Tasks))
        out << "task " << task->Gid << " state " << task->State << " priority " << task->Priority
            << " due " << Time(task->Due) << " added " << Time(task->AddTime) << " finish "
            << Time(task->Finish) << " text '" << task->ExtraText << "'"
            << (task->IsDeleted() ? " deleted" : "") << " in" << Ids(task->Categories) << "\n";
    out << "running session " << (document.RunningSession ? document.RunningSession->Gid : -1)
        << "; running";
    std::vector<int32_t> running;
    for (const Period* session : document.RunningSessions)
        running.push_back(session->Gid);
    std::sort(running.begin(), running.end());
    for (int32_t id : running)
        out << " " << id;
    out << "; kept for undo";
    std::vector<int32_t> deleted;
    for (const GidObj* object : document.DeletedObjects)
        deleted.push_back(object->Gid);
    std::sort(deleted.begin(), deleted.end());
    for (int32_t id : deleted)
        out << " " << id;
    out << "\n";
    return out.str();
}

} // namespace dump
