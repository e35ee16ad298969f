// The XML exchange file: the bytes the export writes, what the import builds from a file, the
// round trip, and the files the import refuses without touching the open document.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/XmlProject.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "tests/support/FailingFile.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Derived from where this source file lies, two folders up and then into data/xml, so the tests
// need the source tree in place when they run, not just the built program.
const fs::path DataFolder = fs::path(__FILE__).parent_path().parent_path() / "data" / "xml";

// A TDateTime counts days, with the time of day as a fraction, so date and time can simply be
// added: 11:30 adds 11.5/24. Seconds are left at zero, which is why the exported times end in
// ":00".
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, 0, 0);
}

// The lines joined with CR LF, each line ended by one.
std::string Lines(std::initializer_list<std::string> lines) {
    // The last line gets its CR LF as well, so blocks from separate calls can be appended to each
    // other without a separator.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Expected texts take the ids from the live objects, because the document hands them out itself
// and a test cannot know them beforehand.
std::string Id(const GidObj* object) {
    return std::to_string(object->Gid);
}

// The blank before the slash matters: the export is compared byte for byte.
std::string Ref(const GidObj* category) {
    return "<category_ref id=\"" + Id(category) + "\" />";
}

// Two category systems, with sessions and tasks, at a frozen Wednesday noon:
//   Clients: Acme & Sons <x> (Build (Roof), Design), Beta
//   Staff (users): Ann, Bob
struct SampleProject {
    // Members are built in the order they are declared and destroyed in reverse, so the clock is
    // frozen before the document exists and stays frozen until it is gone. Noon also fixes the
    // length of the running session: from 10:00 it is two hours.
    FrozenClock Clock{2024, 3, 6, 12, 0, 0};
    HalvaneFile Doc;
    // These pointers are shortcuts into Doc and own nothing. An import builds new objects, so
    // tests that import into Doc note the ids beforehand or look the objects up in Doc again.
    CatSys* ClientSystem;
    CatSys* StaffSystem;
    Category *Clients, *Acme, *Build, *Roof, *Design, *Beta;
    Category *Staff, *Ann, *Bob;
    Period *Worked, *LastMonth, *Running;
    Plan *Done, *Open;

    SampleProject() {
        // The order of creation decides which tree is the first and which the second. Sessions and
        // tasks list one category for each tree in that same order, so Clients has to come before
        // Staff.
        ClientSystem = Doc.NewCatSys("Clients", false);
        StaffSystem = Doc.NewCatSys("Staff", true);
        Clients = ClientSystem->GetRoot();
        Staff = StaffSystem->GetRoot();
        // The name holds the characters that have to be escaped in XML text, so each export of
        // this branch exercises the escaping.
        Acme = Clients->AddSubcategory("Acme & Sons <x>");
        Build = Acme->AddSubcategory("Build");
        Build->RelatedFile = "/plans/build \"v2\".txt";
        Roof = Build->AddSubcategory("Roof");
        Design = Acme->AddSubcategory("Design");
        Beta = Clients->AddSubcategory("Beta");
        Ann = Staff->AddSubcategory("Ann");
        Bob = Staff->AddSubcategory("Bob");

        // Two and a half hours on Design, which lies under Acme but not under Build: this session
        // drops out as soon as Build is selected.
        Worked = AddSession({Design, Ann}, At(2024, 3, 4, 9), At(2024, 3, 4, 11, 30));
        // Lies in another month and under another client, so both a filter on this week and one on
        // Acme or Build leave it out.
        LastMonth = AddSession({Beta, Bob}, At(2024, 2, 1, 8), At(2024, 2, 1, 9));
        // A stop of 0 leaves the session running. It is the one session under Build, so it alone
        // accounts for the 2:00 in the expected trees.
        Running = AddSession({Roof, Ann}, At(2024, 3, 6, 10), 0);

        Done = AddTask({Build, Ann}, "Order \"tiles\" & <nails>");
        Done->State = PlanDone;
        Done->Priority = 2;
        Done->Finish = At(2024, 3, 5, 17);
        Done->Due = At(2024, 3, 8);
        Open = AddTask({Beta, Bob}, "Call Zoë");
        // A finish date of a task still to do is not exported.
        Open->Finish = At(2024, 3, 2);
        // Sessions and tasks were put straight into the document's lists and fields, so the
        // calculation runs once they are all in place. Cases that change such fields later call it
        // again for the same reason.
        Doc.fullCalc();
    }

    // Adds a session to the document. A stop of 0 means that it is still running, so 0 cannot be
    // used as a real stop time here.
    Period* AddSession(std::vector<Category*> categories, TDateTime start, TDateTime stop) {
        auto* session = new Period(&Doc);
        Doc.Sessions.push_back(session);
        // The categories must be set before the session is stopped or registered as running, so
        // that it already belongs to them at that point. Their order is that of the category
        // systems.
        session->Categories = std::move(categories);
        session->Start = start;
        // A running session needs more than a missing stop time: the document keeps its own
        // collection of running sessions, and this one has to be entered there.
        if (stop != 0)
            session->Stop(stop);
        else
            Doc.AddRunningSession(session);
        return session;
    }

    // Adds a task filed under one category of each system, in the order of the systems. The caller
    // sets state, priority and dates on the returned task where the defaults do not fit.
    Plan* AddTask(std::vector<Category*> categories, const std::string& text) {
        auto* task = new Plan(&Doc);
        Doc.Tasks.push_back(task);
        task->Categories = std::move(categories);
        task->ExtraText = text;
        // A fixed time, so that the exported add_time can be written into the expected text.
        task->AddTime = At(2024, 3, 1, 8);
        return task;
    }

    // The selection works as a filter: with Build selected, the export holds the sessions in its
    // subtree, here the one on Roof, and leaves out those on Design and Beta.
    void SelectInClients(Category* category) { ClientSystem->SelectCategory(category); }
};

// What a user could tell apart in a document: its content as a full export (every session and
// task, whole trees), the objects themselves, its file and its journal.
struct DocumentState {
    std::string Content;
    // This list and the next three hold addresses, so a document rebuilt with equal content but
    // new objects still counts as changed.
    std::vector<CatSys*> Systems;
    std::vector<Period*> Sessions;
    std::vector<Plan*> Tasks;
    std::vector<Category*> Current;
    // The number of registered ids shows objects that a refused import made and left behind, even
    // when no list of the document holds them.
    size_t Ids;
    std::string FileName;
    // The size of the journal of unsaved records. A refused import may neither drop them nor add
    // any.
    int32_t Pending;
    int32_t UsersIndex;

    // Takes a snapshot of the document. The lists are copied, so later changes to the document's
    // own lists do not reach it.
    explicit DocumentState(HalvaneFile& doc)
        : Systems(doc.CatSystems), Sessions(doc.Sessions.begin(), doc.Sessions.end()),
          Tasks(doc.Tasks), Ids(doc.Gids.size()), FileName(doc.FileName),
          Pending(doc.PendingSize()), UsersIndex(doc.UsersCatSysIndex) {
        for (CatSys* system : doc.CatSystems)
            Current.push_back(system->CurrentCategory);
        // With false the text holds sessions and tasks too; with true it would hold the category
        // trees alone.
        Content = doc.ExportXmlText(false);
    }

    // Compares member by member, the pointer lists by address and the export by its bytes.
    bool operator==(const DocumentState&) const = default;
};

// The Clients tree from its root down to Build and Roof, as both exports of the Build branch
// write it; Acme and the root are left open for what follows them.
std::string BuildBranchXml(const SampleProject& project) {
    // Lengths stand from the selected category downwards, so Clients and Acme have none. Both 2:00
    // come from the running session on Roof, 10:00 to noon, which counts for Build as its parent
    // too. The caller has to add two closing category tags, for Acme and for the root.
    return Lines({
        "<category id=\"" + Id(project.Clients) + "\">",
        "<name>Clients</name>",
        "<category id=\"" + Id(project.Acme) + "\">",
        "<name>Acme &amp; Sons &lt;x&gt;</name>",
        "<category id=\"" + Id(project.Build) + "\">",
        "<name>Build</name>",
        "<length-minutes>2:00</length-minutes>",
        "<related_file>/plans/build \"v2\".txt</related_file>",
        "<category id=\"" + Id(project.Roof) + "\">",
        "<name>Roof</name>",
        "<length-minutes>2:00</length-minutes>",
        "</category>",
        "</category>",
    });
}

// The users' tree, the same in every export of the sample.
std::string StaffTreeXml(const SampleProject& project) {
    // Nothing is selected below the Staff root, so the whole tree is written with lengths. The
    // figures hold while Build is selected among the clients: Ann then has the two hours on Roof,
    // while Bob's one session lies on Beta and gives him 0:00.
    return Lines({
        "<category_tree users=\"1\" >",
        "<category id=\"" + Id(project.Staff) + "\">",
        "<name>Staff</name>",
        "<length-minutes>2:00</length-minutes>",
        "<category id=\"" + Id(project.Ann) + "\">",
        "<name>Ann</name>",
        "<length-minutes>2:00</length-minutes>",
        "</category>",
        "<category id=\"" + Id(project.Bob) + "\">",
        "<name>Bob</name>",
        "<length-minutes>0:00</length-minutes>",
        "</category>",
        "</category>",
        "</category_tree>",
    });
}

} // namespace

// --- The export ---

TEST(ExportXml, WritesCurrentBranchWithAncestorsAsOpeningPartsOnly) {
    SampleProject project;
    // With -1 the tree is written without a users attribute. The next test keeps the 0 that the
    // system was made with and expects users="0".
    project.ClientSystem->Users = -1;
    // Two levels below the root: the root and Acme are written without their other children
    // (Design, Beta), Build with its whole subtree.
    project.SelectInClients(project.Build);

    std::string expected = Lines({
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<zorvik>",
        "<category_trees>",
        "<category_tree>",
    });
    expected += BuildBranchXml(project);
    // The two category tags close Acme and the root, which the branch text left open.
    expected += Lines({
        "</category>",
        "</category>",
        "</category_tree>",
    });
    expected += StaffTreeXml(project);
    expected += Lines({
        "</category_trees>",
        "</zorvik>",
    });
    // With true the file ends after the trees: neither the running session nor the two tasks
    // appear, not even as empty elements.
    EXPECT_EQ(project.Doc.ExportXmlText(true), expected);
}

// The filter acts differently on the two lists: one of the three sessions remains, but both tasks
// are written. A task outside the selected branch therefore needs its category in the tree, or its
// reference would point to nothing on import.
TEST(ExportXml, WritesFilteredSessionsAllTasksAndThePathsTheyReferTo) {
    SampleProject project;
    project.SelectInClients(project.Build);

    std::string expected = Lines({
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<zorvik>",
        "<category_trees>",
        "<category_tree users=\"0\" >",
    });
    expected += BuildBranchXml(project);
    expected += Lines({
        "</category>",
        // Outside the branch, but a task is filed there: its path comes along, without length.
        "<category id=\"" + Id(project.Beta) + "\">",
        "<name>Beta</name>",
        "</category>",
        "</category>",
        "</category_tree>",
    });
    expected += StaffTreeXml(project);
    // Optional parts are left out instead of being written empty. The running session has an empty
    // running element in place of a stop time, and the open task has neither finish nor due date.
    // Quotes stay as they are, since they need no escaping in element text, while & and the angle
    // brackets do.
    expected += Lines({
        "</category_trees>",
        "<sessions>",
        "<session><start_time>2024-03-06 10:00:00</start_time><running />" + Ref(project.Roof) +
            Ref(project.Ann) + "</session>",
        "</sessions>",
        "<tasks>",
        "<task><state>done</state><priority>2</priority><extra_text>Order \"tiles\" &amp; "
        "&lt;nails&gt;</extra_text><finish_date>2024-03-05 17:00:00</finish_date><add_time>"
        "2024-03-01 08:00:00</add_time><due_date>2024-03-08 00:00:00</due_date>" +
            Ref(project.Build) + Ref(project.Ann) + "</task>",
        "<task><state>todo</state><priority>4</priority><extra_text>Call Zoë</extra_text>"
        "<add_time>2024-03-01 08:00:00</add_time>" +
            Ref(project.Beta) + Ref(project.Bob) + "</task>",
        "</tasks>",
        "</zorvik>",
    });
    EXPECT_EQ(project.Doc.ExportXmlText(false), expected);
}

TEST(ExportXml, TheUsersDateAndNumberFormatsChangeNothingInTheFile) {
    SampleProject project;
    project.SelectInClients(project.Build);
    // The settings are global, so they are first put to their defaults. The plain text then does
    // not depend on what ran before this test.
    FormatSettings = TFormatSettings{};
    const std::string plain = project.Doc.ExportXmlText(false);
    // A locale with other separators, orders and names in every form.
    FormatSettings.ShortDateFormat = "dd/mm/yy";
    FormatSettings.LongDateFormat = "dddd d. mmmm yyyy";
    FormatSettings.ShortTimeFormat = "h:nn ampm";
    FormatSettings.LongTimeFormat = "h:nn:ss ampm";
    FormatSettings.DateSeparator = '.';
    FormatSettings.TimeSeparator = '.';
    // With a decimal comma or another thousand separator, a number formatted through the user's
    // settings would differ from the plain text and could not be read back on another machine.
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = ' ';
    FormatSettings.LongDayNames[0] = "Sonntag";
    const std::string localised = project.Doc.ExportXmlText(false);
    // Restored before the comparison, so that the localised settings do not carry over into later
    // tests.
    FormatSettings = TFormatSettings{};
    EXPECT_EQ(plain, localised);
}

TEST(ExportXml, WritesTheFileAndReportsOneThatCannotBeWritten) {
    SampleProject project;
    TempFolder folder;
    Languages& texts = AppLanguages;
    // The texts of the message come from a language file, so the test brings its own. The %s takes
    // the path of the file that could not be written.
    const fs::path language = folder.Write(
        "XX.lng", "[file]\nwrite.error.msg=Cannot write %s\nwrite.error.caption=Oops\n");
    ASSERT_TRUE(texts.LoadLanguageFile(language.string())) << texts.LastError();
    std::vector<std::string> shown;
    // Takes the place of the real message box, so a failed export can be observed without a user
    // to close it. Each message is kept as caption and text in one string.
    project.Doc.ShowMessageBox = [&](const AnsiString& text, const AnsiString& caption) {
        shown.push_back(caption + ": " + text);
    };

    const fs::path target = folder / "export.xml";
    ASSERT_TRUE(project.Doc.ExportXml(target.string(), false));
    // The file holds exactly the bytes of the text export, with no byte order mark and no
    // converted line ends.
    EXPECT_EQ(TempFolder::Read(target), project.Doc.ExportXmlText(false));
    EXPECT_TRUE(shown.empty());

    // A folder that does not exist.
    const fs::path nowhere = folder / "missing" / "export.xml";
    // A file that cannot be written is reported to the user and gives false. An item that cannot
    // be exported throws instead, as a later test shows.
    EXPECT_FALSE(project.Doc.ExportXml(nowhere.string(), false));
    EXPECT_FALSE(fs::exists(nowhere));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Oops: Cannot write " + nowhere.string());

    // A disk that fills up part-way leaves the earlier export whole.
    const std::string before = TempFolder::Read(target);
    // The new name makes the next export differ from the file on disk. Without it, a file that was
    // overwritten after all would look the same as one left alone.
    project.Build->Name = "Rebuilt";
    {
        // The failing file has its own block, so it is gone before the folder and the earlier
        // export are looked at.
        FailingFile full("export.xml", 40);
        EXPECT_FALSE(project.Doc.ExportXml(target.string(), false));
    }
    EXPECT_EQ(TempFolder::Read(target), before);
    EXPECT_EQ(shown.size(), 2u);
    // A partly written helper file left in the folder would make this three.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2)
        << "only the language file and the first export are left";
}

TEST(ExportXml, StoredTextsBecomeCharacterDataEveryXmlReaderAccepts) {
    struct Case {
        const char* Label;
        std::string Stored;
        // Some literals below are split after a \x escape. The escape takes in all hex digits that
        // follow, so "\x01b" in one piece would be a single character and not a control character
        // and a "b".
        std::string Written;
    };
    // A text that is valid UTF-8 is kept; one that is not is read as Windows-1252, where a lone E9
    // is é and becomes C3 A9. A carriage return is written as a reference because XML readers turn
    // a plain CR LF into a line feed. Characters that XML 1.0 does not allow become U+FFFD, the
    // bytes EF BF BD.
    const Case cases[] = {
        {"UTF-8 escaped", "Zo\xC3\xAB & <b>", "Zo\xC3\xAB &amp; &lt;b&gt;"},
        {"Windows-1252 of an older build converted as shown", "Caf\xE9 \x93q\x94",
         "Caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D"},
        {"carriage return kept as a reference", "a\r\nb", "a&#13;\nb"},
        {"tab and line feed as they are", "a\tb\nc", "a\tb\nc"},
        {"other control characters replaced",
         "a\x01"
         "b\x1F",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {"non-characters replaced", "a\xEF\xBF\xBE\xEF\xBF\xBF", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlCharacterData(c.Stored), c.Written) << c.Label;

    // Names, related files and task texts of the export all go that way, so the whole file is
    // UTF-8 as it declares and imports with the texts the lists show.
    SampleProject project;
    // Assigned to the field directly, as a single Windows-1252 byte that is not valid UTF-8 by
    // itself.
    project.Acme->Name = "Caf\xE9";
    project.Build->RelatedFile = "/plans/r\xE9sum\xE9.txt";
    project.Open->ExtraText = "line one\r\nline\x02two";
    const std::string file = project.Doc.ExportXmlText(false);
    EXPECT_TRUE(IsValidUtf8(file));
    // Counts the control characters left in the file besides its line ends. Where char is signed,
    // the bytes of multi-byte characters are negative, and the test for c >= 0 keeps them from
    // being counted.
    EXPECT_EQ(std::count_if(file.begin(), file.end(),
                            [](char c) { return c >= 0 && c < 0x20 && c != '\r' && c != '\n'; }),
              0);
    // A second document, so that the texts found below can have come from the file alone.
    HalvaneFile imported;
    imported.ImportXmlText(file);
    std::vector<std::string> names;
    for (const Category* child : imported.CatSystems[0]->GetRoot()->Children())
        names.push_back(child->GetName());
    EXPECT_NE(std::find(names.begin(), names.end(), "Caf\xC3\xA9"), names.end());
    std::vector<std::string> texts;
    for (const Plan* task : imported.Tasks)
        texts.push_back(task->ExtraText);
    // The line break comes back with its carriage return, thanks to the reference in the file. The
    // control character does not: its replacement is final, and the import reads U+FFFD as
    // ordinary text.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "line one\r\nline\xEF\xBF\xBDtwo"),
              texts.end());
}

TEST(ExportXml, AnItemWithATimeOutsideTheCalendarStopsTheExportAndIsNamed) {
    TempFolder folder;
    // The abbreviation in the meta section is what the file is selected by below. Both messages
    // have one %s, which takes the description of the item.
    const fs::path language = folder.Write("XT.lng", "[meta]\nLanguageAbbreviation=XT\n[file]\n"
                                                     "export.badsession.msg=Bad session on %s.\n"
                                                     "export.badtask.msg=Bad task %s.\n");
    ASSERT_TRUE(AppLanguages.LoadLanguageFile(language.string())) << AppLanguages.LastError();
    AppLanguages.SelectLanguage("XT");
    struct Case {
        const char* Label;
        // Changes one field of a finished sample. It runs after the calculation, so the export
        // meets a bad value that nothing has looked at yet.
        std::function<void(SampleProject&)> Damage;
        const char* Message;
    };
    // 2.9e9 days are nearly eight million years, far beyond a four-digit year, and -1e9 days lie
    // long before year 1. NaN needs its own case because every ordering comparison with it is
    // false, so a plain check for too small or too large lets it pass. A session is named by its
    // categories, a task by its text and then its categories.
    const Case cases[] = {
        {"start 2.9e9 days on", [](SampleProject& p) { p.Worked->Start = 2.9e9; },
         "Bad session on Design, Ann."},
        {"stop before the year 1", [](SampleProject& p) { p.Worked->StopTime = -1e9; },
         "Bad session on Design, Ann."},
        {"start not a number", [](SampleProject& p) { p.Worked->Start = std::nan(""); },
         "Bad session on Design, Ann."},
        {"task due far on", [](SampleProject& p) { p.Open->Due = 2.9e9; },
         "Bad task Call Zo\xC3\xAB, Beta, Bob."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        SampleProject project;
        // Every session passes: the date filter shows all days.
        project.Doc.ResetFilter();
        // The list of filtered sessions is settled here, before the damage, so the session is
        // still in it when the export runs.
        project.Doc.fullCalc();
        c.Damage(project);
        try {
            project.Doc.ExportXmlText(false);
            ADD_FAILURE() << "exported";
        } catch (const Exception& failure) {
            EXPECT_EQ(failure.Message, c.Message);
        }
        const fs::path target = folder / "export.xml";
        // Here the exception reaches the caller, unlike with a file that cannot be written. The
        // target must not exist afterwards, so the text has to be complete before the file is put
        // in place.
        EXPECT_THROW(project.Doc.ExportXml(target.string(), false), Exception);
        EXPECT_FALSE(fs::exists(target)) << "nothing is written";
    }
}

// --- The import ---

TEST(ImportXml, BuildsTheExportedBranchesSessionsAndTasks) {
    SampleProject project;
    project.SelectInClients(project.Build);
    const std::string file = project.Doc.ExportXmlText(false);
    // The ids are noted now because the import goes into the same document and replaces the
    // categories these pointers refer to.
    const int32_t buildId = project.Build->Gid;
    const int32_t betaId = project.Beta->Gid;
    const int32_t annId = project.Ann->Gid;
    // Given a name first, so that the import can be seen to clear it. The imported content belongs
    // to no project file yet.
    project.Doc.FileName = "/projects/house.zvk";

    project.Doc.ImportXmlText(file);
    HalvaneFile& doc = project.Doc;

    EXPECT_EQ(doc.FileName, "");
    // The import itself is not recorded as a change: the journal is empty and the document counts
    // as unmodified, although the sample had unsaved records before.
    EXPECT_EQ(doc.PendingSize(), 0);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(doc.CatSystems.size(), 2u);
    EXPECT_EQ(doc.CatSystems[0]->Users, 0);
    EXPECT_EQ(doc.CatSystems[1]->Users, 1);
    EXPECT_EQ(doc.GetUsersCatSysIndex(), 1);

    // Categories keep their ids; the current category comes back.
    Category* build = doc.GetCategory(buildId);
    Category* beta = doc.GetCategory(betaId);
    EXPECT_EQ(build->GetName(), "Build");
    // The path leaves out the root, so "Clients" does not appear in it.
    EXPECT_EQ(build->PathText(), "Acme & Sons <x> \\ Build");
    EXPECT_EQ(build->RelatedFile, "/plans/build \"v2\".txt");
    // No element of the exported text names the current category. Build is the topmost category of
    // its tree that has a length there.
    EXPECT_EQ(doc.CatSystems[0]->CurrentCategory, build);
    EXPECT_TRUE(build->Selected);
    EXPECT_FALSE(doc.CatSystems[0]->GetRoot()->Selected);
    EXPECT_EQ(doc.CatSystems[1]->CurrentCategory, doc.CatSystems[1]->GetRoot());
    EXPECT_EQ(beta->GetParent(), doc.CatSystems[0]->GetRoot());
    // Beta was written just because a task refers to it. It comes back as a plain category under
    // the root, without becoming part of the selection.
    EXPECT_TRUE(beta->Children().empty());

    // Only the session under Build passed the filter; it is still running.
    ASSERT_EQ(doc.Sessions.size(), 1u);
    Period* running = doc.Sessions[0];
    EXPECT_FALSE(running->Stopped);
    // Compared exactly: a time of whole seconds must give the same value after going through its
    // text form.
    EXPECT_EQ(running->Start, At(2024, 3, 6, 10));
    EXPECT_EQ(running->Categories[0]->GetName(), "Roof");
    EXPECT_EQ(running->Categories[1], doc.GetCategory(annId));
    // The session must also be in the collection of running sessions. A session that merely lacks
    // a stop time would not be followed as running.
    EXPECT_EQ(doc.RunningSessions.count(running), 1u);
    ASSERT_EQ(doc.FilteredSessions.size(), 1u);

    ASSERT_EQ(doc.Tasks.size(), 2u);
    const Plan* done = doc.Tasks[0];
    EXPECT_EQ(done->State, PlanDone);
    EXPECT_EQ(done->Priority, 2);
    EXPECT_EQ(done->ExtraText, "Order \"tiles\" & <nails>");
    EXPECT_EQ(done->Finish, At(2024, 3, 5, 17));
    EXPECT_EQ(done->AddTime, At(2024, 3, 1, 8));
    EXPECT_EQ(done->Due, At(2024, 3, 8));
    // Compares addresses, so the task must refer to the very objects in the tree and not to copies
    // with equal ids.
    EXPECT_EQ(done->Categories, (std::vector<Category*>{build, doc.GetCategory(annId)}));
    const Plan* open = doc.Tasks[1];
    EXPECT_EQ(open->State, PlanToDo);
    // The sample set a finish date on this open task, but the export leaves it out, so the date
    // does not survive the trip.
    EXPECT_EQ(open->Finish, 0);
    EXPECT_EQ(open->Categories[0], beta);
}

TEST(ImportXml, RunningSessionIsCountedOnceWhenItStops) {
    SampleProject project;
    const std::string file = project.Doc.ExportXmlText(false);
    HalvaneFile& doc = project.Doc;
    doc.ImportXmlText(file);

    // Searched for by its state, since all three sessions are in this file and the test does not
    // rely on their order.
    auto found = std::find_if(doc.Sessions.begin(), doc.Sessions.end(),
                              [](const Period* session) { return !session->Stopped; });
    ASSERT_NE(found, doc.Sessions.end());
    Period* running = *found;
    Category* roof = running->Categories[0];
    // This is the count that could go wrong: if the import had already counted the running session
    // as finished, stopping it would make the finished count 2.
    EXPECT_EQ(roof->FinishedCount, 0);
    EXPECT_EQ(roof->RunningCount, 1);

    // The clock counts in days, so 1.0 / 24 is one hour. It now stands at 13:00, which makes the
    // session, begun at 10:00, three hours long.
    project.Clock.Advance(1.0 / 24);
    // Editing the running session stops it at the current time and moves it from the running count
    // to the finished one.
    doc.EditSession(running);
    EXPECT_EQ(roof->FinishedCount, 1);
    EXPECT_EQ(roof->RunningCount, 0);
    EXPECT_EQ(DurationHMS(roof->FinishedTime), "3:00:00");
}

TEST(ImportXml, ReadsFilesOfOtherWritersLeniently) {
    FrozenClock clock(2024, 3, 6, 12, 0, 0);
    HalvaneFile doc;
    // Whitespace and comments between elements, no ids on some categories, unknown elements,
    // a task priority that is no number and a state that is not exactly "done".
    doc.ImportXmlText(Lines({
        "<?xml version=\"1.0\"?>",
        "<!-- written by hand -->",
        "<zorvik>",
        "  <category_trees>",
        "    <!-- the projects -->",
        "    <category_tree users=\"x\">",
        "      <category id=\"7\"><name> Padded </name><colour>red</colour>",
        "        <category><name>No id</name></category>",
        "        <category id=\"-1\"><name> </name></category>",
        "      </category>",
        "    </category_tree>",
        "  </category_trees>",
        "  <sessions>",
        "    <session><start_time>2024-03-01 08:00:00</start_time>"
        "<stop_time>2024-03-01 09:15:00</stop_time><category_ref id=\"7\"/></session>",
        "    <note>not a session</note>",
        "  </sessions>",
        "  <tasks>",
        "    <task><state>Done</state><priority>x</priority>"
        "<extra_text><![CDATA[a <b> & c]]></extra_text><category_ref id=\"7\"/></task>",
        "  </tasks>",
        "</zorvik>",
    }));

    ASSERT_EQ(doc.CatSystems.size(), 1u);
    // A users attribute that is no number is read as -1, the value that stands for a tree without
    // the attribute.
    EXPECT_EQ(doc.CatSystems[0]->Users, -1);
    Category* root = doc.CatSystems[0]->GetRoot();
    EXPECT_EQ(root->Gid, 7);
    // Blanks at both ends belong to the name. Whitespace between elements, in contrast, creates
    // nothing.
    EXPECT_EQ(root->GetName(), " Padded ");
    ASSERT_EQ(root->Children().size(), 2u);
    std::vector<std::string> names;
    for (const Category* child : root->Children()) {
        names.push_back(child->GetName());
        // Both a missing id and an id of -1 mean that the file gives none, so the category gets a
        // fresh one.
        EXPECT_NE(child->Gid, -1);
    }
    // A name of one blank is a name like any other and is neither dropped nor replaced.
    EXPECT_EQ(names, (std::vector<std::string>{"No id", " "}));
    EXPECT_EQ(doc.CatSystems[0]->CurrentCategory, root);

    // The unknown element among the sessions is passed over. It becomes no session and does not
    // stop the import.
    ASSERT_EQ(doc.Sessions.size(), 1u);
    EXPECT_TRUE(doc.Sessions[0]->Stopped);
    EXPECT_EQ(DurationHMS(doc.Sessions[0]->Length()), "1:15:00");
    ASSERT_EQ(doc.Tasks.size(), 1u);
    // The state is compared exactly, so "Done" with a capital does not count as done and the task
    // stays open.
    EXPECT_EQ(doc.Tasks[0]->State, PlanToDo);
    // A priority that cannot be read falls back to 4, the same value a new task has.
    EXPECT_EQ(doc.Tasks[0]->Priority, 4);
    // Text in a CDATA section is taken literally, so the angle brackets and the ampersand need no
    // escaping there.
    EXPECT_EQ(doc.Tasks[0]->ExtraText, "a <b> & c");
    EXPECT_EQ(doc.Tasks[0]->AddTime, clock.At()) << "a task without add time was added now";
}

TEST(ImportXml, CategoryKeepsItsFileIdWhenAFreshIdTookItFirst) {
    // Every fresh id is drawn as 7 (the draw is halved), so the category system made before its
    // root gets the id the file gives the root.
    HalvaneFile::SetGidDraw([] { return int32_t{14}; });
    HalvaneFile doc;
    // The draw is shared by all documents, so it has to be put back even when the import throws.
    // Otherwise later tests would keep drawing the same id.
    try {
        doc.ImportXmlText("<zorvik><category_trees><category_tree><category id=\"7\"><name>R</name>"
                          "</category></category_tree></category_trees><tasks><task>"
                          "<category_ref id=\"7\" /></task></tasks></zorvik>");
    } catch (...) {
        HalvaneFile::SetGidDraw(nullptr);
        throw;
    }
    HalvaneFile::SetGidDraw(nullptr);
    Category* root = doc.CatSystems[0]->GetRoot();
    EXPECT_EQ(root->Gid, 7);
    EXPECT_EQ(doc.GetCategory(7), root);
    // The id from the file wins: the category system gives up 7 and gets another id, although each
    // draw still gives 7.
    EXPECT_NE(doc.CatSystems[0]->Gid, 7);
    // The lookup by id must follow the change, or the system could no longer be found under its
    // new id.
    EXPECT_EQ(doc.FindGid(doc.CatSystems[0]->Gid), doc.CatSystems[0]);
    // The reference to 7 leads to the root category and not to the system that held that id for a
    // while.
    EXPECT_EQ(doc.Tasks[0]->Categories[0], root);
}

// Same-named categories under one parent stand in the order of the ids the file gives them, not
// of the ids the import handed out while it built them.
namespace {
// The counter lies outside the function because the draw takes no argument, and a test has to be
// able to set where it starts.
int32_t NextFreshId = 0;
int32_t DrawFreshIdsRising() {
    // Doubled because the document halves each draw: with the counter at 1000 the draws 2000, 2002
    // and 2004 give the ids 1000, 1001 and 1002.
    return 2 * NextFreshId++;
}
} // namespace

TEST(ImportXml, TwinsStandInTheOrderOfTheirFileIds) {
    // Fresh ids start well above those in the file, so none of them clash. They rise in the order
    // of creation, 40 before 30 before 50 among the twins, and an order taken from them would
    // differ from the one expected.
    NextFreshId = 1000;
    HalvaneFile::SetGidDraw(DrawFreshIdsRising);
    HalvaneFile doc;
    try {
        doc.ImportXmlText("<zorvik><category_trees><category_tree><category id=\"7\"><name>R</name>"
                          "<category id=\"40\"><name>Twin</name></category>"
                          "<category id=\"20\"><name>Other</name></category>"
                          "<category id=\"30\"><name>twin</name></category>"
                          "<category id=\"50\"><name>Twin</name></category>"
                          "</category></category_tree></category_trees></zorvik>");
    } catch (...) {
        HalvaneFile::SetGidDraw(nullptr);
        throw;
    }
    HalvaneFile::SetGidDraw(nullptr);
    // As shown: the child list from its end.
    std::vector<int32_t> ids;
    const CatChildList& children = doc.CatSystems[0]->GetRoot()->Children();
    // Walked backwards because the list is stored the other way round from how it is shown.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        ids.push_back((*it)->Gid);
    // "Other" comes first by name. The three twins follow by id, 30, 40, 50, and the lower-case
    // "twin" stands among the others, so case plays no part in the order of names.
    EXPECT_EQ(ids, (std::vector<int32_t>{20, 30, 40, 50}));
}

TEST(ImportXml, ReadsUtf8AndWindows1252Files) {
    struct Case {
        const char* Label;
        std::string Bytes;
        std::string RootName;
    };
    // The name goes into the root category. The category system has no name of its own in the file
    // and takes that of its root, which the loop below checks.
    auto file = [](const std::string& declaration, const std::string& name) {
        return declaration + "<zorvik><category_trees><category_tree><category id=\"1\"><name>" +
               name + "</name></category></category_tree></category_trees></zorvik>";
    };
    // Little-endian UTF-16 of a text of single-byte characters (U+0000 to U+00FF).
    auto utf16 = [](const std::string& latin1) {
        // The byte order mark FF FE says that the low byte of each unit comes first.
        std::string bytes = "\xFF\xFE";
        for (char c : latin1) {
            bytes += c;
            // The high byte is zero for characters up to U+00FF. A euro sign, U+20AC, could not be
            // written this way, so the UTF-16 case does without one.
            bytes += '\0';
        }
        return bytes;
    };
    // A declared single-byte encoding is obeyed even where the bytes would pass as UTF-8: C3 A9
    // gives two characters, not é. Without such a declaration the bytes are read as UTF-8, and as
    // Windows-1252 when they are not valid UTF-8, as with a lone E9. The byte 80 is the euro sign
    // in Windows-1252.
    const std::vector<Case> cases = {
        {"UTF-8 declared", file("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Zoë €"), "Zoë €"},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + file("", "Zoë €"), "Zoë €"},
        {"no declaration", file("", "東京"), "東京"},
        {"Windows-1252", file("<?xml version='1.0' encoding='windows-1252'?>", "Zo\xEB \x80"),
         "Zoë €"},
        // Bytes that also form valid UTF-8 are still taken one by one.
        {"Windows-1252 that looks like UTF-8",
         file("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>", "\xC3\xA9"), "Ã©"},
        {"ISO-8859-1", file("<?xml version=\"1.0\" encoding = \"ISO-8859-1\" ?>", "caf\xE9"),
         "café"},
        {"UTF-8 declared, old bytes inside", file("", "caf\xE9"), "café"},
        {"UTF-16 with byte order mark",
         utf16(file("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "Zo\xEB")), "Zoë"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        HalvaneFile doc;
        doc.ImportXmlText(c.Bytes);
        ASSERT_EQ(doc.CatSystems.size(), 1u);
        EXPECT_EQ(doc.CatSystems[0]->GetName(), c.RootName);
    }

    // A file an older build wrote, as it lies on disk.
    HalvaneFile doc;
    // Goes through the file import, where the cases above hand over the bytes directly. It also
    // covers names below the root and the text of a task.
    doc.ImportXml((DataFolder / "windows-1252.xml").string());
    ASSERT_EQ(doc.CatSystems.size(), 2u);
    EXPECT_EQ(doc.CatSystems[0]->GetRoot()->Children().front()->GetName(), "Café Müller");
    ASSERT_EQ(doc.Tasks.size(), 1u);
    EXPECT_EQ(doc.Tasks[0]->ExtraText, "“Angebot” für 5 € schicken");
    // The import writes UTF-8 back out.
    EXPECT_NE(doc.ExportXmlText(false).find("<name>Café Müller</name>"), std::string::npos);
}

// A file that cannot be imported says what is wrong and where, and the open document stays
// exactly as it was: its objects, selection, file name and unsaved records.
TEST(ImportXml, BrokenFileLeavesTheDocumentAsItWas) {
    // Two small trees: categories 1 and 2 in the first, 10 and 11 in the second. A valid session
    // or task therefore refers to 2 or 1 first and then to 11 or 10.
    const std::string trees = Lines({
        "<category_trees>",
        "<category_tree users=\"0\" ><category id=\"1\"><name>Clients</name>",
        "<category id=\"2\"><name>Acme</name></category></category></category_tree>",
        "<category_tree><category id=\"10\"><name>Staff</name>",
        "<category id=\"11\"><name>Ann</name></category></category></category_tree>",
        "</category_trees>",
    });
    // Line 1 is the root and the trees take lines 2 to 7: sessions start on line 9, tasks (after
    // no sessions) on line 11.
    auto file = [&](const std::string& sessions, const std::string& tasks = "") {
        // The line breaks here and in the trees decide the line numbers in the expected messages.
        // Adding or removing one shifts them all.
        return "<zorvik>\r\n" + trees + "<sessions>\r\n" + sessions + "</sessions>\r\n<tasks>\r\n" +
               tasks + "</tasks>\r\n</zorvik>\r\n";
    };
    // Left open on purpose: the cases add what they need and close the session themselves.
    const std::string session = "<session><start_time>2024-03-01 08:00:00</start_time>";
    const std::string deep = [] {
        std::string nested;
        // Counting up to and including the limit gives one level more than allowed: 1001 nested
        // categories for a limit of 1000.
        for (int i = 0; i <= MaximumXmlCategoryDepth; ++i)
            nested += "<category><name>c</name>";
        for (int i = 0; i <= MaximumXmlCategoryDepth; ++i)
            nested += "</category>";
        return "<zorvik><category_trees><category_tree>" + nested +
               "</category_tree></category_trees></zorvik>";
    }();

    struct Case {
        const char* Label;
        std::string Bytes;
        // The whole message is compared, including the line and the element, since these are what
        // help a user to find the place in the file.
        std::string Message;
    };
    // Ids must be unique across all trees, not just within one. References are matched by
    // position, the first to tree 1 and the second to tree 2, so swapped ones are refused even
    // though both ids exist. A reference with id -1 counts as none, which is why that task has
    // just one. Dates are checked against the calendar, so month 13 and 30 February fail.
    const std::vector<Case> cases = {
        {"empty file", "",
         "The file is not well-formed XML: No document element found (line 1, column 1)"},
        {"unclosed element", "<zorvik>\r\n<category_trees>\r\n</zorvik>\r\n",
         "The file is not well-formed XML: Start-end tags mismatch (line 3, column 3)"},
        {"other root", "<project><category_trees/></project>", "The root element is not <zorvik>"},
        {"empty root", "<zorvik/>", "The root <zorvik> node is empty"},
        {"root with blanks and a comment only", "<zorvik>\r\n <!-- nothing -->\r\n</zorvik>",
         "The root <zorvik> node is empty"},
        {"no category tree", "<zorvik><sessions/></zorvik>", "The file holds no category tree"},
        {"category tree without category",
         "<zorvik>\r\n<category_trees>\r\n<category_tree> <!-- none --> </category_tree>\r\n"
         "</category_trees></zorvik>",
         "The category tree holds no category (line 3, element <category_tree>)"},
        {"categories nested too deep", deep,
         "The categories are nested more than 1000 levels deep (line 1, element <category>)"},
        {"category id used twice in one tree",
         "<zorvik><category_trees><category_tree><category id=\"4\"><name>a</name>\r\n"
         "<category id=\"4\"><name>b</name></category></category></category_tree>"
         "</category_trees></zorvik>",
         "The category id 4 is used twice (line 2, element <category>)"},
        {"category id used twice across trees",
         "<zorvik><category_trees>\r\n"
         "<category_tree><category id=\"4\"><name>a</name></category></category_tree>\r\n"
         "<category_tree><category id=\"4\"><name>b</name></category></category_tree>\r\n"
         "</category_trees></zorvik>",
         "The category id 4 is used twice (line 3, element <category>)"},
        {"session without start",
         file("<session><stop_time>2024-03-01 09:00:00</stop_time>"
              "<category_ref id=\"2\" /><category_ref id=\"11\" /></session>\r\n"),
         "The session has no start time (line 9, element <session>)"},
        {"start that is no timestamp",
         file("<session>\r\n<start_time>2024-13-01 08:00:00</start_time>"
              "<category_ref id=\"2\" /><category_ref id=\"11\" /></session>\r\n"),
         "The start time \"2024-13-01 08:00:00\" is not a date and time of the form 2013-04-05 "
         "06:07:08 (line 10, element <start_time>)"},
        {"stop that is no timestamp",
         file(session + "<stop_time>soon</stop_time>"
                        "<category_ref id=\"2\" /><category_ref id=\"11\" /></session>\r\n"),
         "The stop time \"soon\" is not a date and time of the form 2013-04-05 06:07:08 (line 9, "
         "element <stop_time>)"},
        {"due date that is no timestamp",
         file("", "<task><due_date>2024-02-30 00:00:00</due_date>"
                  "<category_ref id=\"2\" /><category_ref id=\"11\" /></task>\r\n"),
         "The due date \"2024-02-30 00:00:00\" is not a date and time of the form 2013-04-05 "
         "06:07:08 (line 11, element <due_date>)"},
        {"reference to an id the file does not hold",
         file(session + "<category_ref id=\"2\" /><category_ref id=\"99\" /></session>\r\n"),
         "The session refers to category 99, which the file does not hold (line 9, element "
         "<category_ref>)"},
        {"reference to a category system",
         file("", "<task><category_ref id=\"1\" /><category_ref id=\"1\" /></task>\r\n"),
         "The task's reference 2 names category 1 of category tree 1 instead of one of tree 2 "
         "(line 11, element <category_ref>)"},
        {"references in the wrong order",
         file(session + "<category_ref id=\"11\" /><category_ref id=\"2\" /></session>\r\n"),
         "The session's reference 1 names category 11 of category tree 2 instead of one of tree "
         "1 (line 9, element <category_ref>)"},
        {"too few references", file(session + "<category_ref id=\"2\" /></session>\r\n"),
         "The session refers to 1 categories, but the file has 2 category trees (line 9, "
         "element <session>)"},
        {"a reference without id",
         file("", "<task><category_ref id=\"-1\" /><category_ref id=\"11\" /></task>\r\n"),
         "The task refers to 1 categories, but the file has 2 category trees (line 11, element "
         "<task>)"},
        {"too many references",
         file(session + "<category_ref id=\"2\" /><category_ref id=\"11\" />"
                        "<category_ref id=\"10\" /></session>\r\n"),
         "The session refers to 3 categories, but the file has 2 category trees (line 9, "
         "element <session>)"},
        {"encoding that cannot be read",
         "<?xml version=\"1.0\" encoding=\"windows-1250\"?><zorvik/>",
         "The file is written in the encoding \"windows-1250\", which cannot be read; save it as "
         "UTF-8 or Windows-1252"},
    };

    SampleProject project;
    // A selection other than the root, so that an import which reset it would be noticed.
    project.SelectInClients(project.Acme);
    project.Doc.FileName = "/projects/house.zvk";
    const DocumentState before(project.Doc);
    // There must be unsaved records to begin with. With an empty journal, an import that cleared
    // it would go unnoticed.
    ASSERT_GT(before.Pending, 0);
    // All cases run on the same document and are compared with the one snapshot, so nothing that a
    // refused file changed can be hidden by a new sample.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        try {
            project.Doc.ImportXmlText(c.Bytes);
            ADD_FAILURE() << "the file was accepted";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message, c.Message);
        }
        EXPECT_TRUE(DocumentState(project.Doc) == before);
    }

    // A file that is not there.
    TempFolder folder;
    // A missing file gives a file error, a different kind from the messages about content, and
    // leaves the document unchanged as well.
    EXPECT_THROW(project.Doc.ImportXml((folder / "missing.xml").string()), EFileError);
    EXPECT_TRUE(DocumentState(project.Doc) == before);
}

// --- The round trip ---

// Exporting, importing that file into the same document and exporting again gives the same
// bytes: nothing the file holds is lost or changed on the way, whatever the filter.
TEST(XmlRoundTrip, ExportImportExportGivesTheSameBytes) {
    struct Case {
        const char* Label;
        // Brings the fresh sample into the state to be exported. A case that changes fields
        // directly has to run the calculation itself, because the export relies on its results.
        std::function<void(SampleProject&)> Prepare;
    };
    const std::vector<Case> cases = {
        {"no filter", [](SampleProject&) {}},
        {"date filter",
         [](SampleProject& p) {
             p.Doc.FilterMode = 4; // this week
             // The days of the filter follow from its mode, so they are worked out after the mode
             // is set and before the calculation that picks the sessions.
             p.Doc.CalcFilterDays();
             p.Doc.fullCalc();
         }},
        {"category filter, tasks outside the branch",
         [](SampleProject& p) { p.SelectInClients(p.Build); }},
        {"filters in both trees and no tasks",
         [](SampleProject& p) {
             p.SelectInClients(p.Acme);
             // Both selections apply together: the sessions on Design and Roof lie under Acme and
             // belong to Ann, so two of the three remain.
             p.StaffSystem->SelectCategory(p.Ann);
             for (Plan* task : p.Doc.Tasks)
                 delete task;
             // The list holds plain pointers, so the tasks are deleted first and the list is
             // emptied at once, before anything can follow a dead pointer.
             p.Doc.Tasks.clear();
             p.Doc.fullCalc();
         }},
        {"times before the year 1000",
         [](SampleProject& p) {
             // Years with fewer than four digits must be written so that the import reads the same
             // year again, and values before the zero day of TDateTime must keep their time of
             // day.
             p.Worked->Start = At(506, 3, 4, 9);
             p.Worked->Stop(At(999, 12, 31, 23));
             p.Done->Due = At(5, 1, 1);
             p.Doc.fullCalc();
         }},
        {"texts that need escaping, non-ASCII texts",
         [](SampleProject& p) {
             // A name that already holds "&amp;" as text needs its ampersand escaped again.
             // Otherwise it would come back as a single &.
             p.Acme->SetName("A&B <x> \"q\" 'a' >> &amp;");
             p.Build->SetName("Zoë – 東京 € \t tab\r\nline");
             p.Roof->SetName("  ");
             p.Design->SetName(" padded ");
             // The bell character is already replaced in the first export. The import reads the
             // replacement as ordinary text, so the second export writes the same bytes.
             p.Beta->SetName("bell\x07");
             p.Bob->RelatedFile = "C:\\Files & <Docs>\\plan \"1\".txt";
             // In character data "]]>" may not stand unescaped, and the typed "&#13;" must stay
             // apart from the reference that a real carriage return becomes. The text ends in a
             // lone carriage return, which a reader would turn into a line feed if it were written
             // plainly.
             p.Open->ExtraText = "]]> <![CDATA[ &#13; \r\n\r";
             p.Doc.fullCalc();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        SampleProject project;
        c.Prepare(project);
        const std::string first = project.Doc.ExportXmlText(false);
        // The counts are taken before the import, while the document still holds the sessions that
        // the filter hides.
        const size_t sessions = project.Doc.FilteredSessions.size();
        const size_t tasks = project.Doc.Tasks.size();
        // Without a single session the comparison of the two exports would say little, so a case
        // that filters out everything is stopped here.
        ASSERT_GT(sessions, 0u);

        project.Doc.ImportXmlText(first);
        EXPECT_EQ(project.Doc.ExportXmlText(false), first);
        EXPECT_EQ(project.Doc.Sessions.size(), sessions);
        // The file held just the sessions that passed the filter, so after the import the full
        // list and the filtered one are equally long. A smaller filtered list would mean that the
        // import left a filter hiding some of what it had read.
        EXPECT_EQ(project.Doc.FilteredSessions.size(), sessions);
        EXPECT_EQ(project.Doc.Tasks.size(), tasks);
    }
}
