/*
 * Supplies the pieces from which a test of project files builds its scene. UseFileTexts fills the
 * program-wide AppLanguages, while a Workspace holds the paths on disk and makes documents opened
 * on its settings folder. MakeProject gives such a document a known tree, and Find and Roots turn
 * that tree into the category pointers that AddSession and AddTask expect. Those two fill a new
 * object completely before they hand it to the document. Bytes reads a file back, so that a test
 * can compare what is on disk.
 */
#pragma once
// Helpers for tests of project files: a language with the open and save texts, a folder with a
// settings folder in it, documents that own (or share) that settings folder, and small edits
// that journal themselves the way the program's commands do.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "services/core/Languages.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace projectfiles {

// Texts that say which message a test met; %s shows the file names.
inline void UseFileTexts() {
    // The statics in this inline function are shared by the whole test program, so the language
    // file is written and loaded once, and its folder stays until the program ends.
    static TempFolder folder;
    static bool loaded = false;
    // A later call returns here without selecting "PF" again, so a test that selects another
    // language has to switch back itself.
    if (loaded)
        return;
    // Each text is worded differently so that an assertion on it identifies the message. Where
    // there are two %s, the order matters: save.damaged.msg takes the file first and the place of
    // the break second. Some pairs, such as save.torntail.msg and save.torntailstuck.msg, differ
    // only in the closing "Make room."
    const auto file = folder.Write("PF.lng", "[meta]\n"
                                             "LanguageAbbreviation=PF\n"
                                             "[file]\n"
                                             "open.openerror.msg=Cannot open %s.\n"
                                             "open.invalid.msg=Damaged %s:\n"
                                             "open.torntail.caption=Torn\n"
                                             "open.torntail.msg=Torn end of %s kept in %s.\n"
                                             "open.notproject.msg=Not a project %s.\n"
                                             "open.damagedat.msg=Break at %s.\n"
                                             "open.torntailkept.msg=Torn end of %s not set "
                                             "aside: %s Make room.\n"
                                             "open.torntailstuck.msg=Torn end of %s not set "
                                             "aside: %s\n"
                                             "open.backupdamaged.caption=Bad backup\n"
                                             "open.backupdamaged.msg=Bad backup %s.\n"
                                             "open.backupunmerged.msg=Backup of %s not "
                                             "added, kept in %s.\n"
                                             "open.backuptorn.msg=Backup of %s cut short, "
                                             "the rest kept in %s.\n"
                                             "open.backuptornnothing.msg=Backup of %s cut "
                                             "short, nothing new, the rest kept in %s.\n"
                                             "open.backuptornstays.msg=Backup of %s cut short, "
                                             "not set aside: %s\n"
                                             "open.backuptornstaysnothing.msg=Backup of %s cut "
                                             "short, nothing new, not set aside: %s\n"
                                             "backup.tornaside.msg=End of backup of %s now "
                                             "kept in %s.\n"
                                             "backup.torndropped.msg=End of backup of %s "
                                             "dropped.\n"
                                             "save.appendfailed.msg=Append to %s failed.\n"
                                             "save.writefailed.msg=Writing %s failed.\n"
                                             "save.torntail.msg=Cannot save %s: torn end not "
                                             "set aside: %s Make room.\n"
                                             "save.torntailstuck.msg=Cannot save %s: torn end "
                                             "not set aside: %s\n"
                                             "save.damaged.msg=Cannot save %s: break at %s.\n"
                                             "save.openfile.msg=%s is open.\n"
                                             "save.inuse.msg=%s is in use.\n"
                                             "path.linebreak.msg=Line break in %s.\n"
                                             "[merge]\n"
                                             "BackupQ=Merge the backup?\n"
                                             "BackupC=Backup\n"
                                             "error.open=No exclusive open.\n"
                                             "error.shrinked=Shrunk.\n"
                                             "error.replaced=Replaced.\n"
                                             "error.logical=Cannot merge.\n"
                                             "[catsystems]\n"
                                             "session.categorize=Choose a category in %s first.\n");
    // A failed ASSERT leaves only this function, which is why it returns void. The calling test is
    // marked as failed but runs on.
    ASSERT_TRUE(AppLanguages.LoadLanguageFile(file.string()));
    AppLanguages.SelectLanguage("PF");
    // Set last, so that after a failed load the next call tries again.
    loaded = true;
}

// A folder for project files with a settings folder inside.
struct Workspace {
    // Folder is declared last in the struct, yet it is ready here, because members are constructed
    // before the constructor's body runs.
    Workspace() { std::filesystem::create_directories(Folder.Path() / "settings"); }
    // Ends in a slash, so a file name can be appended directly.
    std::string Settings() const { return (Folder.Path() / "settings").string() + "/"; }
    // Only forms the path; no file is created.
    std::string File(const std::string& name) const { return (Folder / name).string(); }

    // A document that takes the settings folder's lock when nobody holds it.
    std::unique_ptr<HalvaneFile> Document() const {
        // Nothing here checks whether the lock was obtained. A second document made while the
        // first one lives is returned all the same, which is how a test gets two documents sharing
        // one settings folder.
        auto document = std::make_unique<HalvaneFile>();
        document->OpenActiveFolder(Settings());
        return document;
    }

    // Declare the workspace before its documents: locals are destroyed in reverse order, so the
    // folder then outlives the documents that use it.
    TempFolder Folder;
};

// Two systems ("Clients" with a small tree, "Users"), made with journalled edits.
inline void MakeProject(HalvaneFile& document) {
    // The order of these calls fixes the indices used below and in the tests: "Clients" is system
    // 0 and "Users" is system 1.
    document.NewCatSys("Clients", false);
    document.NewCatSys("Users", true);
    Category* clients = document.CatSystems[0]->GetRoot();
    // AddSubcategory returns the new category, so "Design" lands below "Acme", while "Globex"
    // becomes a sibling of "Acme".
    Category* acme = clients->AddSubcategory("Acme");
    acme->AddSubcategory("Design");
    clients->AddSubcategory("Globex");
    document.CatSystems[1]->GetRoot()->AddSubcategory("Ann");
    // Both marks are set after the last edit, so a test's own edits are the first ones to come
    // after them.
    document.SetSavedMark();
    document.SetUndoMark();
}

// The category at "Acme/Design" below the root of system `system`.
inline Category* Find(HalvaneFile& document, const std::string& path, size_t system = 0) {
    // at() throws for a system that does not exist, whereas a missing category gives nullptr
    // further down.
    Category* category = document.CatSystems.at(system)->GetRoot();
    size_t begin = 0;
    // The condition only matters for an empty path, which gives the root. For "Acme/Design" the
    // first pass has end 4, finds "Acme" and sets begin to 5; the second finds no slash, takes
    // "Design" and breaks.
    while (!path.empty()) {
        const size_t end = path.find('/', begin);
        const std::string name = path.substr(begin, end == std::string::npos ? end : end - begin);
        Category* found = nullptr;
        // The search does not stop at a match, so among children of the same name the last one
        // wins.
        for (Category* child : category->Children())
            if (child->GetName() == name)
                found = child;
        if (!found)
            return nullptr;
        category = found;
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return category;
}

// A session on `categories` (one per system); stop 0 leaves it running.
inline Period* AddSession(HalvaneFile& document, std::vector<Category*> categories, TDateTime start,
                          TDateTime stop) {
    auto* session = new Period(&document);
    session->Categories = std::move(categories);
    session->Start = start;
    // Zero is the mark for "still running", so this helper cannot stop a session at time 0. Start
    // is already set when Stop is called.
    if (stop != 0)
        session->Stop(stop);
    document.AddSession(session);
    return session;
}

// Sets only the categories and the text; whatever else a Plan holds stays as its constructor left
// it.
inline Plan* AddTask(HalvaneFile& document, std::vector<Category*> categories,
                     const std::string& text) {
    auto* task = new Plan(&document);
    task->Categories = std::move(categories);
    task->ExtraText = text;
    document.AddTask(task);
    return task;
}

// Every category and the roots of both systems as "Users" root first.
inline std::vector<Category*> Roots(HalvaneFile& document) {
    // Gives the roots alone, in the order of CatSystems. After MakeProject that is the "Clients"
    // root at 0 and the "Users" root at 1, one per system as AddSession wants them.
    std::vector<Category*> roots;
    for (CatSys* system : document.CatSystems)
        roots.push_back(system->GetRoot());
    return roots;
}

// Takes a full path, such as Workspace::File returns, not a name relative to the folder.
inline std::string Bytes(const std::string& path) {
    return TempFolder::Read(path);
}

} // namespace projectfiles
