// Two or three running copies of the program editing one project file at random: categories
// added, renamed, moved and deleted, sessions and tasks added, moved, changed and deleted, each
// copy saving (and so merging what the others saved) after every few edits. After every save a
// copy's document must equal a fresh open of the file as far as it wrote it; at the end a fresh
// open must hold every saved action, without doubles, with every delete winning and totals that
// equal a recalculation.
//
// Each category carries a tag that never changes: its name up to a '~' (renames add behind it).
// Sessions are known by their start, tasks by their text. The copies report what they saved;
// a failure prints the seed, which repeats the edits (not the order in which the copies met).
#include "document/CatSys.h"
#include "platform/core/Exception.h"
#include "tests/document/DocumentDump.h"
#include "tests/document/ProjectFiles.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace projectfiles;

namespace {

// Without a '~' find returns npos, so substr gives back the whole name. "k0-3~r1-5" gives "k0-3",
// and so does "k0-3" itself, which is what lets a category be followed through renames by several
// copies.
std::string TagOf(const Category* category) {
    const std::string name = category->GetName();
    return name.substr(0, name.find('~'));
}

// Twelve significant digits print a whole-day start such as 45007 as "45007". The key holds no
// blank, so it can travel as one word in a reported line.
std::string StartKey(TDateTime start) {
    std::ostringstream key;
    key.precision(12);
    key << start;
    return key.str();
}

// Writes the category before its children, so the first entry is the one passed in. NonRoots and
// Touched rely on this when they erase the first element to drop the root.
void CollectCategories(Category* category, std::vector<Category*>& into) {
    into.push_back(category);
    for (Category* child : category->Children())
        CollectCategories(child, into);
}

// Index 0 is Clients and 1 is Users, in the order WriteStartProject creates them. The list is a
// snapshot of pointers into the document: take a new one after an edit that deletes or adds
// categories.
std::vector<Category*> CategoriesOf(HalvaneFile& document, size_t system) {
    std::vector<Category*> categories;
    CollectCategories(document.CatSystems.at(system)->GetRoot(), categories);
    return categories;
}

// The dump without the running-session choice, which only the busy file restores.
std::string Content(std::string dump) {
    // The dump must contain "running session ", otherwise erase is called with npos and throws
    // out_of_range. The second search starts at the first hit, and the text from "; running" on is
    // kept, so other differences still show.
    const size_t from = dump.find("running session ");
    const size_t to = dump.find("; running", from);
    return dump.erase(from, to - from);
}

// The totals each category shows, by id.
std::string Totals(HalvaneFile& document) {
    std::ostringstream out;
    // Twelve digits hide rounding in the last bits, which can differ between totals kept up edit
    // by edit and totals summed afresh. Both are compared as text, so without this such noise
    // could count as a difference.
    out.precision(12);
    for (size_t system = 0; system < document.CatSystems.size(); ++system)
        for (const Category* category : CategoriesOf(document, system))
            out << category->Gid << " " << category->FinishedTime << " " << category->FinishedCount
                << " " << category->RunningCount << " " << category->TaskCount() << "\n";
    return out.str();
}

// Clients: a (a1, a2), b (b1), c; Users: u. Two sessions and two tasks.
void WriteStartProject(const std::string& path) {
    HalvaneFile document;
    // Clients must come first: the edits, the report and CheckFile all address it as system 0, and
    // the category lists given to AddSession and AddTask follow the same order.
    document.NewCatSys("Clients", false);
    document.NewCatSys("Users", true);
    Category* clients = document.CatSystems[0]->GetRoot();
    Category* a = clients->AddSubcategory("a");
    a->AddSubcategory("a1");
    a->AddSubcategory("a2");
    clients->AddSubcategory("b")->AddSubcategory("b1");
    clients->AddSubcategory("c");
    Category* user = document.CatSystems[1]->GetRoot()->AddSubcategory("u");
    // The starting sessions lie at days 30000 and 30001, below the 40000 at which the copies' own
    // sessions begin, so their keys cannot collide.
    AddSession(document, {Find(document, "a/a1"), user}, 30000.0, 30000.25);
    AddSession(document, {Find(document, "b/b1"), user}, 30001.0, 30001.5);
    AddTask(document, {Find(document, "a"), user}, "start-0");
    AddTask(document, {Find(document, "c"), user}, "start-1");
    document.SaveAs(path);
}

// --- One copy -----------------------------------------------------------------------------

class Copy {
public:
    Copy(std::string project, int number, unsigned seed)
        : Project(std::move(project)), Number(number), Random(seed) {}

    // Starts editing once `go` exists, so that the copies' rounds overlap.
    int Run(int rounds, const std::string& go) {
        // Exit codes tell the parent where a copy stopped: 2 open failed, 3 save failed, 4 totals
        // differ from a recalculation, 5 document differs from the file, 6 the start signal never
        // came, 0 all rounds done.
        if (!Retry([&] { Document.Open(Project); }))
            return 2;
        // Said only after the open succeeded. The parent creates the start file once it has this
        // line from all copies, so none of them opens a project that another has already changed.
        ChildProcess::Say("ready");
        for (int wait = 0; !std::filesystem::exists(go); ++wait) {
            // Each wait sleeps at least one millisecond, so a copy gives up after a minute or more
            // instead of hanging when the parent dies.
            if (wait > 60000)
                return 6;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int round = 0; round < rounds; ++round) {
            const int edits = 1 + Pick(3);
            for (int edit = 0; edit < edits; ++edit)
                EditAtRandom();
            // The edits keep the totals as a recalculation makes them.
            const std::string kept = Totals(Document);
            // The totals were copied to text beforehand because fullCalc overwrites them. An edit
            // that forgets to update a branch shows up here, before the save can mix in changes
            // from other copies.
            Document.fullCalc();
            if (Totals(Document) != kept) {
                ChildProcess::Say("error: totals after edits differ from a recalculation");
                return 4;
            }
            std::string failure;
            // The retry repeats the whole save. Unsaved stays untouched meanwhile, so a save that
            // succeeds late still reports the same edits, once.
            if (!Retry([&] { Document.Save(Project); }, &failure)) {
                ChildProcess::Say("error: save failed: " + failure);
                return 3;
            }
            // Edits are reported only after the save that wrote them. Reported earlier, an edit
            // whose save then failed would be expected in the file and counted as lost.
            for (const std::string& line : Unsaved)
                ChildProcess::Say(line);
            // Must follow the reporting and precede the next round, or the next save would report
            // these edits again.
            Unsaved.clear();
            if (const std::string problem = CompareWithFile(); !problem.empty()) {
                ChildProcess::Say("error: " + problem);
                return 5;
            }
            // A pause of 2 to 9 milliseconds gives the other copies a chance to take the file
            // between two saves.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 + Pick(8)));
        }
        ChildProcess::Say("done");
        return 0;
    }

private:
    // Gives 0 to n - 1. For n == 0 it returns 0 without drawing, which avoids a modulo by zero, so
    // callers must not use the result as an index into an empty list.
    int Pick(size_t n) { return n == 0 ? 0 : static_cast<int>(Random() % n); }
    // Works on lists of pointers only, since an empty list gives nullptr. Sessions, tasks and
    // non-root categories can run out, so their callers test the result; a list that includes the
    // root has at least one entry.
    template <class List> typename List::value_type PickFrom(const List& items) {
        return items.empty() ? nullptr : items[static_cast<size_t>(Pick(items.size()))];
    }
    // The copy number keeps names apart between processes and the counter keeps them apart within
    // one: copy 1 with Made at 7 gives "k1-7". CheckFile needs this, as it treats a repeated tag
    // or text as a doubled record.
    std::string Fresh(const char* kind) {
        return kind + std::to_string(Number) + "-" + std::to_string(Made++);
    }
    std::vector<Category*> NonRoots() {
        std::vector<Category*> categories = CategoriesOf(Document, 0);
        categories.erase(categories.begin());
        return categories;
    }
    // May also return the root of Users, not just "u", so sessions and tasks get placed on a root
    // as well.
    Category* User() { return PickFrom(CategoriesOf(Document, 1)); }
    // Often one this copy just added, renamed or moved: conflicts need edits of one category.
    Category* Touched(bool rootAllowed) {
        std::vector<Category*> categories = CategoriesOf(Document, 0);
        // In half of the calls the three newest entries of Recent are tried, newest first, and a
        // match is taken with a chance of one half. A tag deleted since then simply matches
        // nothing, and the search falls through to a pick from the whole tree.
        if (Pick(2) == 0)
            for (auto tag = Recent.rbegin(); tag != Recent.rend() && tag - Recent.rbegin() < 3;
                 ++tag)
                for (Category* category : categories)
                    if (TagOf(category) == *tag && Pick(2) == 0)
                        return category;
        // With the root dropped the list can be empty, so the result may be nullptr when
        // rootAllowed is false. Recent holds no root tag, so the branch above cannot return the
        // root either.
        if (!rootAllowed)
            categories.erase(categories.begin());
        return PickFrom(categories);
    }

    // Another copy holds the file while it saves: try again. Any other failure is an error.
    bool Retry(const std::function<void()>& action, std::string* failure = nullptr) {
        // 4000 attempts with 1 to 3 milliseconds between them allow at least four seconds of
        // contention before giving up. The action runs again from its start each time, so it must
        // be repeatable after a failure.
        for (int attempt = 0; attempt < 4000; ++attempt) {
            try {
                action();
                return true;
            } catch (const Exception& error) {
                // A busy file is recognised only by how the message begins; rfind with position 0
                // is a prefix test. If those texts change, ordinary contention will be taken for a
                // real error and end the copy.
                const bool busy = error.Message.rfind("No exclusive open.", 0) == 0 ||
                                  error.Message.rfind("Cannot open", 0) == 0;
                if (!busy) {
                    if (failure)
                        *failure = error.Message;
                    return false;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1 + Pick(3)));
        }
        if (failure)
            *failure = "the file stayed busy";
        return false;
    }

    // Each case changes the document in memory and queues one line for Saved::Read, whose keywords
    // and word order must match. Fourteen draws set the weights: adding a category gets 3 of 14,
    // moving and deleting one get 2 each. A case that finds nothing suitable changes and queues
    // nothing.
    void EditAtRandom() {
        switch (Pick(14)) {
        case 0:
        case 1:
        case 2: {
            Category* parent = Touched(true);
            const std::string tag = Fresh("k");
            parent->AddSubcategory(tag);
            Recent.push_back(tag);
            Unsaved.push_back("addcat " + tag + " " + TagOf(parent));
            break;
        }
        case 3:
            if (Category* category = Touched(false)) {
                // Built from the tag, not the current name, so suffixes do not pile up: "a~r0-3"
                // becomes "a~r0-8", and its tag remains "a".
                const std::string name = TagOf(category) + "~" + Fresh("r");
                category->Rename(name);
                Recent.push_back(TagOf(category));
                Unsaved.push_back("rename " + TagOf(category) + " " + name);
            }
            break;
        case 4:
        case 5:
            if (Category* category = Touched(false)) {
                Category* target = Touched(true);
                int reason = 0;
                // A refused move leaves the document alone and is not reported, so the parent
                // never expects it. The reason is required by the call but not used here.
                if (category->CanMoveTo(target, reason)) {
                    Recent.push_back(TagOf(category));
                    // As the category tree's drop does: a move changes the branch totals.
                    category->MoveTo(target);
                    Document.fullCalc();
                    Unsaved.push_back("move " + TagOf(category) + " " + TagOf(target));
                }
            }
            break;
        case 6:
        case 7:
            // More than three non-root categories must exist, so that the random deletes do not
            // quickly empty the tree. A branch goes as a whole, though: with four left, deleting a
            // parent of two leaves one.
            if (Category* category = Touched(false); category && NonRoots().size() > 3) {
                // The line is complete before DeleteCategory runs, since the category pointers
                // must not be used afterwards. Deleting the starting "a" gives "delcat a a a1 a2":
                // first the deleted tag, then the branch, which begins with the same tag.
                std::string line = "delcat " + TagOf(category);
                std::vector<Category*> branch;
                CollectCategories(category, branch);
                for (const Category* member : branch)
                    line += " " + TagOf(member);
                Document.DeleteCategory(category);
                Unsaved.push_back(line);
            }
            break;
        case 8: {
            // Gives each copy its own range of whole days: copy 1 with Made at 7 starts at 45007.
            // Ranges are 5000 apart, far more than the 60 edits a copy makes at most in 20 rounds.
            // The length is 0.125 to 0.5 days, that is 3 to 12 hours.
            const TDateTime start = 40000.0 + Number * 5000 + Made++;
            AddSession(Document, {PickFrom(CategoriesOf(Document, 0)), User()}, start,
                       start + 0.125 * (1 + Pick(4)));
            Unsaved.push_back("addsession " + StartKey(start));
            break;
        }
        case 9:
            if (Period* session = PickFrom(Document.Sessions)) {
                Category* target = PickFrom(CategoriesOf(Document, 0));
                // Only the Clients category is replaced. The start stays the same, so the session
                // keeps its key in the report.
                Document.MoveSessionCategory(session, Document.CatSystems[0], target);
                Unsaved.push_back("movesession " + StartKey(session->Start) + " " + TagOf(target));
            }
            break;
        case 10:
            if (Period* session = PickFrom(Document.Sessions)) {
                // The key is read before the delete, as the session must not be touched after it.
                Unsaved.push_back("delsession " + StartKey(session->Start));
                Document.DeleteSession(session);
            }
            break;
        case 11: {
            const std::string text = Fresh("t");
            AddTask(Document, {PickFrom(CategoriesOf(Document, 0)), User()}, text);
            Unsaved.push_back("addtask " + text);
            break;
        }
        case 12:
            if (Plan* task = PickFrom(Document.Tasks)) {
                if (Pick(2) == 0) {
                    const int priority = 1 + Pick(9);
                    Document.SetTaskPriority(task, priority);
                    Unsaved.push_back("priority " + task->ExtraText + " " +
                                      std::to_string(priority));
                } else {
                    Category* target = PickFrom(CategoriesOf(Document, 0));
                    Document.ReplaceTaskCategory(task, Document.CatSystems[0], target);
                    Unsaved.push_back("movetask " + task->ExtraText + " " + TagOf(target));
                }
            }
            break;
        // Reached only for 13, because the draw gives 0 to 13 and the cases above cover 0 to 12.
        default:
            if (Plan* task = PickFrom(Document.Tasks)) {
                Unsaved.push_back("deltask " + task->ExtraText);
                Document.DeleteTask(task);
            }
            break;
        }
    }

    // The document must be what a fresh open of the file, as far as this copy wrote it, shows.
    std::string CompareWithFile() {
        std::ifstream in(Project, std::ios::binary);
        // Only the first FileSize bytes are read. Another copy may have saved since, and what it
        // added behind that point is unknown to this document and would look like a difference.
        std::string bytes(static_cast<size_t>(Document.FileSize), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
            return "the file is shorter than the document knows";
        const std::string check = Project + ".check" + std::to_string(Number);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is opened again. The copy number in the name keeps the processes from
        // overwriting each other's check file.
        std::ofstream(check, std::ios::binary) << bytes;
        HalvaneFile fresh;
        try {
            fresh.Open(check);
        } catch (const Exception& error) {
            return "the file as saved does not open: " + error.Message;
        }
        if (Content(dump::Document(fresh)) != Content(dump::Document(Document)))
            return "the document differs from the file it saved:\n" + dump::Document(Document) +
                   "file:\n" + dump::Document(fresh);
        // Compared separately from the dumps. It catches totals that went wrong in the merge,
        // after the check in Run had passed.
        if (Totals(fresh) != Totals(Document))
            return "the totals differ from those of the file it saved";
        return "";
    }

    std::string Project;
    int Number;
    std::mt19937 Random;
    HalvaneFile Document;
    // Shared by names and session starts and never reset, so no value is used twice within a copy.
    int Made = 0;
    // Report lines of edits made since the last successful save, in the order they were made.
    std::vector<std::string> Unsaved;
    // Tags in the order they were touched, newest last. It only grows, may repeat a tag and may
    // name categories deleted since.
    std::vector<std::string> Recent;
};

// Arguments: project, copy number, seed, rounds, the file whose appearance starts the edits.
ZORVIK_CHILD_HELPER(RandomEditingCopy) {
    // Needed here as well as in the test, since this runs in a process of its own. The arguments
    // are taken by position and must match the list the test builds.
    UseFileTexts();
    Copy copy(arguments[0], std::stoi(arguments[1]),
              static_cast<unsigned>(std::stoul(arguments[2])));
    return copy.Run(std::stoi(arguments[3]), arguments[4]);
}

// --- What the copies saved, and what the file must show -----------------------------------

struct Saved {
    // Holds only the tag each delete was aimed at, which must be gone. The rest of the branch goes
    // into MayBeGone alone, as another copy may have moved a member elsewhere.
    std::set<std::string> DeletedCategories;
    std::set<std::string> MayBeGone;  // deleted, or in, added to or moved into a deleted branch
    std::set<std::string> Categories; // every tag added
    // Collects parents from all copies, past ones too, because the order in which the copies'
    // saves met is not known here.
    std::map<std::string, std::vector<std::string>> PlacedUnder; // tag -> parents it was given
    // The inner map has one entry per copy, so a size of 1 means a single copy made the change and
    // its last value is the one to expect.
    std::map<std::string, std::map<int, std::string>> Renames;   // tag -> copy -> last name
    std::set<std::string> Sessions, DeletedSessions;
    std::map<std::string, std::map<int, std::string>> SessionMoves;
    std::set<std::string> Tasks, DeletedTasks;
    std::map<std::string, std::map<int, std::string>> TaskMoves;
    std::map<std::string, std::map<int, int>> Priorities;

    // Takes one copy's whole output. Lines come in the order of its edits, so a later rename, move
    // or priority overwrites the earlier one. "ready", "done" and error lines match no keyword and
    // are skipped.
    void Read(int copy, const std::string& output) {
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string kind, first, second;
            words >> kind >> first;
            if (kind == "addcat") {
                words >> second;
                Categories.insert(first);
                PlacedUnder[first].push_back(second);
            } else if (kind == "rename") {
                words >> second;
                Renames[first][copy] = second;
            } else if (kind == "move") {
                words >> second;
                PlacedUnder[first].push_back(second);
            } else if (kind == "delcat") {
                DeletedCategories.insert(first);
                MayBeGone.insert(first);
                while (words >> second)
                    MayBeGone.insert(second);
            } else if (kind == "addsession") {
                Sessions.insert(first);
            } else if (kind == "movesession") {
                words >> second;
                SessionMoves[first][copy] = second;
            } else if (kind == "delsession") {
                DeletedSessions.insert(first);
            } else if (kind == "addtask") {
                Tasks.insert(first);
            } else if (kind == "movetask") {
                words >> second;
                TaskMoves[first][copy] = second;
            } else if (kind == "priority") {
                int priority = 0;
                words >> priority;
                Priorities[first][copy] = priority;
            } else if (kind == "deltask") {
                DeletedTasks.insert(first);
            }
        }
    }

    // Whatever was ever under a category that may be gone (there from the start, added or moved
    // there) may be gone with it.
    void Finish() {
        // The starting tree was never reported by a copy, so its placements are added by hand. a,
        // b and c are left out because their parent is the root, which is never deleted.
        for (const auto& [tag, parent] :
             std::map<std::string, std::string>{{"a1", "a"}, {"a2", "a"}, {"b1", "b"}})
            PlacedUnder[tag].push_back(parent);
        // Repeats until a pass adds nothing, as the map is walked in tag order and a child can
        // come before its parent. With b deleted, k1-0 under b and k0-5 under k1-0, the first pass
        // adds k1-0, the second k0-5 and the third ends the loop.
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [tag, parents] : PlacedUnder)
                for (const std::string& parent : parents)
                    if (MayBeGone.count(parent) && MayBeGone.insert(tag).second)
                        grew = true;
        }
    }
};

// Checks the fresh open of the file against what the copies saved.
void CheckFile(HalvaneFile& document, const Saved& saved) {
    // One map serves both systems, so a tag must be unique across Clients and Users, roots
    // included.
    std::map<std::string, Category*> byTag;
    for (size_t system = 0; system < document.CatSystems.size(); ++system)
        for (Category* category : CategoriesOf(document, system)) {
            EXPECT_TRUE(byTag.emplace(TagOf(category), category).second)
                << "category " << TagOf(category) << " twice";
        }
    for (const std::string& tag : saved.DeletedCategories)
        EXPECT_EQ(byTag.count(tag), 0u) << "deleted category " << tag << " is still there";
    std::set<std::string> expected = saved.Categories;
    for (const char* start : {"a", "a1", "a2", "b", "b1", "c"})
        expected.insert(start);
    // Tags in MayBeGone are skipped: such a category may have been deleted with a branch or moved
    // out in time, and both outcomes are accepted.
    for (const std::string& tag : expected)
        if (!saved.MayBeGone.count(tag)) {
            EXPECT_EQ(byTag.count(tag), 1u) << "category " << tag << " was lost";
        }
    // Renames by two or more copies are not judged, since the report does not tell which was saved
    // last. The count test comes first because byTag[tag] would insert a null pointer for a
    // missing tag.
    for (const auto& [tag, names] : saved.Renames)
        if (names.size() == 1 && byTag.count(tag)) {
            EXPECT_EQ(byTag[tag]->GetName(), names.begin()->second) << "rename of " << tag;
        }

    std::map<std::string, Period*> sessions;
    for (Period* session : document.Sessions)
        EXPECT_TRUE(sessions.emplace(StartKey(session->Start), session).second)
            << "session " << StartKey(session->Start) << " twice";
    // There is no exception for MayBeGone here: a session must outlive the deletion of its
    // category and vanish only when it was itself deleted.
    for (const std::string& key : saved.Sessions)
        EXPECT_EQ(sessions.count(key), saved.DeletedSessions.count(key) ? 0u : 1u)
            << "session " << key;
    // Also covers the starting sessions, which copies can delete but which are not in
    // saved.Sessions.
    for (const std::string& key : saved.DeletedSessions)
        EXPECT_EQ(sessions.count(key), 0u) << "deleted session " << key << " is still there";
    // A move is checked only if one copy alone moved the session and its target cannot have been
    // deleted, as the session could not stay on a deleted category.
    for (const auto& [key, moves] : saved.SessionMoves)
        if (moves.size() == 1 && sessions.count(key) &&
            !saved.MayBeGone.count(moves.begin()->second)) {
            EXPECT_EQ(TagOf(sessions[key]->Categories[0]), moves.begin()->second)
                << "move of session " << key;
        }

    std::map<std::string, Plan*> tasks;
    for (Plan* task : document.Tasks)
        EXPECT_TRUE(tasks.emplace(task->ExtraText, task).second)
            << "task " << task->ExtraText << " twice";
    for (const std::string& text : saved.Tasks)
        EXPECT_EQ(tasks.count(text), saved.DeletedTasks.count(text) ? 0u : 1u) << "task " << text;
    for (const std::string& text : saved.DeletedTasks)
        EXPECT_EQ(tasks.count(text), 0u) << "deleted task " << text << " is still there";
    for (const auto& [text, moves] : saved.TaskMoves)
        if (moves.size() == 1 && tasks.count(text) &&
            !saved.MayBeGone.count(moves.begin()->second)) {
            EXPECT_EQ(TagOf(tasks[text]->Categories[0]), moves.begin()->second)
                << "move of task " << text;
        }
    // Needs no look at MayBeGone, because a task's priority does not depend on the category it is
    // on.
    for (const auto& [text, priorities] : saved.Priorities)
        if (priorities.size() == 1 && tasks.count(text)) {
            EXPECT_EQ(tasks[text]->Priority, priorities.begin()->second)
                << "priority of task " << text;
        }

    // Totals: each category's sessions counted over its branch, by hand.
    for (size_t system = 0; system < document.CatSystems.size(); ++system)
        for (Category* category : CategoriesOf(document, system)) {
            // IsDescendantOf has to accept the category itself, or sessions placed directly on it
            // would be missed. In the starting project a1 and a show 0.25 days and one session
            // each, the root 0.75 and two.
            TDateTime time = 0;
            int32_t count = 0;
            for (const Period* session : document.Sessions)
                if (session->Categories[system]->IsDescendantOf(category)) {
                    time += session->Length();
                    ++count;
                }
            // The tolerance allows for sums built in a different order; the count has to match
            // exactly.
            EXPECT_NEAR(category->FinishedTime, time, 1e-9) << TagOf(category);
            EXPECT_EQ(category->FinishedCount, count) << TagOf(category);
        }
}

// A value that is not a number makes stoul throw, so a mistyped variable fails the test instead of
// being ignored.
unsigned BaseSeed() {
    if (const char* fixed = std::getenv("ZORVIK_MULTICOPY_SEED"))
        return static_cast<unsigned>(std::stoul(fixed));
    return std::random_device()();
}

TEST(MultiCopy, RandomEditsOfTwoOrThreeCopiesAllReachTheFileAndDeletesWin) {
    UseFileTexts();
    const unsigned base = BaseSeed();
    // Bounded in time: runs start until the budget is spent, at least two of them.
    const auto budget = std::chrono::seconds(20);
    const auto begin = std::chrono::steady_clock::now();
    // The budget is looked at only before a run starts, so a run in progress is not cut short. The
    // two guaranteed runs use two and three copies, so both counts are tried even on a slow
    // machine.
    for (int run = 0; run < 12; ++run) {
        if (run >= 2 && std::chrono::steady_clock::now() - begin > budget)
            break;
        const unsigned seed = base + static_cast<unsigned>(run);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (ZORVIK_MULTICOPY_SEED=" +
                     std::to_string(seed) + " repeats the edits of this run first)");
        Workspace space;
        const std::string project = space.File("p.ppe");
        const std::string go = space.File("go");
        WriteStartProject(project);
        const int copies = 2 + run % 2;
        std::vector<std::unique_ptr<ChildProcess>> children;
        // Multiplying the seed by 31 before adding the copy number keeps the copies of
        // neighbouring runs on different seeds, as there are at most three of them.
        for (int copy = 0; copy < copies; ++copy)
            children.push_back(std::make_unique<ChildProcess>(
                "RandomEditingCopy",
                std::vector<std::string>{project, std::to_string(copy),
                                         std::to_string(seed * 31 + copy), "20", go}));
        // All copies must have the project open before the start file appears. Creating it earlier
        // would let the first copy finish rounds while the others are still starting.
        for (auto& child : children)
            ASSERT_TRUE(child->WaitForLine("ready")) << child->Output();
        std::ofstream(go) << "go";
        Saved saved;
        bool allDone = true;
        for (int copy = 0; copy < copies; ++copy) {
            const auto code = children[copy]->WaitForExit(std::chrono::seconds(60));
            // An EXPECT rather than an ASSERT, so the remaining copies are still waited for and
            // their output is shown too.
            EXPECT_EQ(code, 0) << "copy " << copy << ":\n" << children[copy]->Output();
            allDone = allDone && code == 0;
            saved.Read(copy, children[copy]->Output());
        }
        // A copy that stopped early has not done all its rounds and its own message already
        // explains why, so the file is not checked on top of it.
        if (!allDone)
            break;
        // Only after all copies were read: a delete by one can take along what another placed in
        // that branch.
        saved.Finish();
        HalvaneFile document;
        document.Open(project);
        CheckFile(document, saved);
        // Stops at the first failing run, so the seed to repeat is not buried under the failures
        // of later ones.
        if (HasFailure())
            break;
    }
}

} // namespace
