// The XML exchange file: export of the current branches, the filtered sessions and the tasks;
// import that replaces the document's content once the whole file has been read and checked.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/XmlProject.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "services/core/Block.h"
#include "services/core/Languages.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <set>

namespace {

// --- Export ---

// Which sessions the export writes. Kept in one place, as the filter decides it.
bool ExportsSession(const HalvaneFile& document, const Period* session) {
    return document.SessionPassesFilter(session);
}

void WriteCategoryOpening(const Category& category, Block& block) {
    block.AppendLine("<category id=\"" + IntToStr(category.Gid) + "\">");
    block.AppendText("<name>");
    block.AppendText(XmlCharacterData(category.GetName()));
    block.AppendLine("</name>");
    // Only categories of the current branch have a length; the import reads the current
    // category back from it.
    const AnsiString length = category.LengthText();
    if (!length.empty())
        block.AppendLine("<length-minutes>" + length + "</length-minutes>");
    if (category.HasRelatedFile()) {
        block.AppendText("<related_file>");
        block.AppendText(XmlCharacterData(category.RelatedFile));
        block.AppendLine("</related_file>");
    }
}

// The child list runs from the greatest name down; the file lists names ascending.
template <typename Visit> void ForChildrenAscending(const Category& category, Visit visit) {
    const CatChildList& children = category.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        visit(**it);
}

void WriteWholeSubtree(const Category& category, Block& block) {
    WriteCategoryOpening(category, block);
    ForChildrenAscending(category, [&](const Category& child) { WriteWholeSubtree(child, block); });
    block.AppendLine("</category>");
}

// Writes `category` as the opening part of a path; below it only the children on a path (in
// `onPath`), except that the current category brings its whole subtree.
void WritePaths(const Category& category, const Category* current,
                const std::set<const Category*>& onPath, Block& block) {
    if (&category == current) {
        WriteWholeSubtree(category, block);
        return;
    }
    WriteCategoryOpening(category, block);
    ForChildrenAscending(category, [&](const Category& child) {
        if (onPath.count(&child))
            WritePaths(child, current, onPath, block);
    });
    block.AppendLine("</category>");
}

// The current branch of the system (the current category's ancestors and its subtree) and, so
// that the file imports again, the path to every category outside that branch that an exported
// session or task refers to.
void WriteCategoryTree(const CatSys& system, const std::set<const Category*>& referenced,
                       Block& block) {
    if (system.Users != -1)
        block.AppendLine("<category_tree users=\"" + IntToStr(system.Users) + "\" >");
    else
        block.AppendLine("<category_tree>");
    const Category* current = system.CurrentCategory ? system.CurrentCategory : system.GetRoot();
    if (current) {
        std::set<const Category*> onPath;
        // Stops at the first category already on a path: its ancestors are there too.
        auto addPath = [&](const Category* category) {
            while (category && onPath.insert(category).second)
                category = category->GetParent();
        };
        addPath(current);
        for (const Category* category : referenced)
            if (category->GetCatSys() == &system && !category->IsDescendantOf(current))
                addPath(category);
        // The topmost category on any path is the root.
        const Category* root = current;
        while (root->GetParent())
            root = root->GetParent();
        WritePaths(*root, current, onPath, block);
    }
    block.AppendLine("</category_tree>");
}

// Only a damaged file holds a time outside the calendar, which has no text of the file's form:
// the export stops there and names the item, so the user can find and mend it.
template <class Item> void WriteItem(const Item& item, const char* messageKey, Block& block) {
    try {
        item.WriteXml(block);
    } catch (const EConvertError&) {
        throw Exception(Format(AppLanguages.Text(messageKey), {item.CategoriesText()}));
    }
}

// --- Import ---

// Gives a category the id the file names. Ids are unique within the file (checked when it was
// read), so the only object that can hold it is one this import gave a fresh id: that one moves
// to another fresh id.
void ClaimFileGid(HalvaneFile& document, Category* category, int32_t id) {
    // Same-named siblings stand in the order of their ids: a category whose id changes takes
    // its place again.
    const auto replace = [](GidObj* object) {
        auto* moved = dynamic_cast<Category*>(object);
        if (moved && moved->GetParent())
            moved->SetParent(moved->GetParent());
    };
    GidObj* holder = document.FindGid(id);
    if (holder && holder != category) {
        document.RegisterGid(holder);
        document.RemoveGid(id);
        replace(holder);
    }
    document.AssignGid(category, id);
    replace(category);
}

// Builds the category's subtree from the file. The file marks the exported current branch by the
// lengths its categories carry; `tops` collects every marked category whose parent is unmarked.
void BuildCategory(HalvaneFile& document, Category& category, const XmlCategory& data,
                   bool parentMarked, std::map<int32_t, Category*>& byId,
                   std::vector<Category*>& tops) {
    if (data.Id != -1) {
        ClaimFileGid(document, &category, data.Id);
        byId[data.Id] = &category;
    }
    category.RelatedFile = data.RelatedFile;
    if (data.HasLength && !parentMarked)
        tops.push_back(&category);
    // A child list keeps the greatest name first and each insertion scans past the greater
    // names: created in ascending order, every child goes to the front at once, so a file with
    // very many siblings does not take quadratic time.
    std::vector<const XmlCategory*> children;
    children.reserve(data.Children.size());
    for (const XmlCategory& childData : data.Children)
        children.push_back(&childData);
    std::stable_sort(children.begin(), children.end(),
                     [](const XmlCategory* a, const XmlCategory* b) {
                         return CompareText(a->Name, b->Name) < 0;
                     });
    for (const XmlCategory* childData : children)
        BuildCategory(document, *category.CreateChild(childData->Name), *childData, data.HasLength,
                      byId, tops);
}

} // namespace

// --- Export ---

AnsiString HalvaneFile::ExportXmlText(bool treesOnly) const {
    std::vector<const Period*> sessions;
    std::set<const Category*> referenced;
    if (!treesOnly) {
        for (const Period* session : Sessions) {
            if (!ExportsSession(*this, session))
                continue;
            sessions.push_back(session);
            referenced.insert(session->Categories.begin(), session->Categories.end());
        }
        for (const Plan* task : Tasks)
            referenced.insert(task->Categories.begin(), task->Categories.end());
        referenced.erase(nullptr);
    }

    Block block;
    block.AppendLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    block.AppendLine("<zorvik>");
    block.AppendLine("<category_trees>");
    for (const CatSys* system : CatSystems)
        WriteCategoryTree(*system, referenced, block);
    block.AppendLine("</category_trees>");
    if (!treesOnly) {
        block.AppendLine("<sessions>");
        for (const Period* session : sessions)
            WriteItem(*session, "file.export.badsession.msg", block);
        block.AppendLine("</sessions>");
        block.AppendLine("<tasks>");
        for (const Plan* task : Tasks)
            WriteItem(*task, "file.export.badtask.msg", block);
        block.AppendLine("</tasks>");
    }
    block.AppendLine("</zorvik>");
    return block.ToString();
}

bool HalvaneFile::ExportXml(const AnsiString& path, bool treesOnly) const {
    const AnsiString text = ExportXmlText(treesOnly);
    try {
        // A new file that replaces the old one only once it is complete: a failed write leaves
        // no partial file and an existing one as it was.
        ReplaceFileContent(path, text);
    } catch (const EFileError&) {
        const AnsiString message = Format(AppLanguages.Text("file.write.error.msg"), {path});
        const AnsiString caption = AppLanguages.Text("file.write.error.caption");
        if (ShowMessageBox)
            ShowMessageBox(message, caption);
        else
            std::cerr << caption << ": " << message << '\n';
        return false;
    }
    return true;
}

// --- Import ---

void HalvaneFile::ImportXml(const AnsiString& path) {
    ImportXmlText(ReadWholeFile(path));
}

void HalvaneFile::ImportXmlText(const AnsiString& content) {
    // Everything that can be wrong with the file is found here, before anything changes.
    const XmlProject project = ReadXmlProject(content);

    Clear();
    std::map<int32_t, Category*> byId;
    for (const XmlCategoryTree& tree : project.Trees) {
        auto* system = new CatSys(this);
        CatSystems.push_back(system);
        system->Users = tree.Users;
        const auto index = static_cast<int32_t>(CatSystems.size()) - 1;
        if (tree.Users == 1)
            UsersCatSysIndex = index;
        else if (tree.Users == 0 && UsersCatSysIndex == -2)
            UsersCatSysIndex = -1;
        auto* root = new Category(this, system);
        root->Name = tree.Root.Name;
        system->SetRoot(root);
        std::vector<Category*> tops;
        BuildCategory(*this, *root, tree.Root, false, byId, tops);
        // The exporting document's current category comes back, so that the same filter shows
        // the same data. Files without the marks, or with marks that are not one branch, keep
        // the root.
        if (tops.size() == 1 && tops.front() != root) {
            root->Selected = false;
            system->CurrentCategory = tops.front();
            system->CurrentCategory->Selected = true;
        }
    }

    auto references = [&](const std::vector<int32_t>& ids) {
        std::vector<Category*> categories;
        categories.reserve(ids.size());
        for (int32_t id : ids)
            categories.push_back(byId.at(id));
        return categories;
    };
    for (const XmlSession& data : project.Sessions) {
        auto* session = new Period(this);
        Sessions.push_back(session);
        session->Categories = references(data.CategoryIds);
        session->Start = data.Start;
        if (data.Stopped)
            session->Stop(data.Stop);
        else
            // Running in the file, running here: counted as running, never as finished time.
            AddRunningSession(session);
    }
    for (const XmlTask& data : project.Tasks) {
        auto* task = new Plan(this);
        Tasks.push_back(task);
        task->Categories = references(data.CategoryIds);
        task->Priority = data.Priority;
        if (data.Due != 0)
            task->Due = data.Due;
        if (data.HasAddTime)
            task->AddTime = data.AddTime;
        if (data.Finish != 0)
            task->Finish = data.Finish;
        task->ExtraText = data.ExtraText;
        task->State = data.State;
    }

    ResetJournal();
    fullCalc();
}
