// The tips of the day, the start-up form of the first start and the about box, in the real main
// window as a user meets them.
#include "app/AppTips.h"
#include "app/ModalForms.h"
#include "app/ProductNames.h"
#include "app/TAbout.h"
#include "app/TNewZorF.h"
#include "app/TQNT.h"
#include "app/TStartUpF.h"
#include "app/TTipForm.h"
#include "platform/core/DateTime.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFolder.h"
#include "services/gui/LxHtml.h"
#include "tests/app/AppFixtures.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"
#include "views/TColorButton.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A press and release five pixels in from the top left corner, in the widget's own coordinates.
// They arrive as real mouse events, so labels that act as links answer to it as push buttons do.
void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

// The tip state kept between starts, and the tip list, as a fresh program has them.
void ForgetTips() {
    // GlobalTips outlives each main window, which is what lets one start know about the tip shown
    // at an earlier one. A test that switches tips off or steps through them would change the next
    // test without this reset.
    GlobalTips = AppTips();
}

} // namespace

// --- The tip list ---

class TipList : public testing::Test {
protected:
    // A program folder whose tip folder `subfolder` lists `list`.
    AnsiString Program(const std::string& subfolder, const std::string& list) {
        // Creating a folder that exists is no error, so one test can call this several times, for
        // the same folder or for another one beside it.
        fs::create_directories(Folder / subfolder);
        Folder.Write(subfolder + "/tiplist.dat", list);
        // The trailing slash belongs to the result: expected paths elsewhere are put together by
        // plain concatenation.
        return Folder.Path().string() + "/";
    }

    TempFolder Folder;
    // A tip object of the test's own, separate from GlobalTips, so these tests leave the
    // program-wide state alone.
    AppTips Tips;
};

TEST_F(TipList, ReadsOneFileNamePerLineAndStepsRoundThem) {
    // Both kinds of line end are mixed on purpose, with one blank line between names. Three names
    // must come out, without a stray carriage return and without an empty entry.
    const AnsiString program = Program("tip", "first.htm\r\nsecond.htm\n\nthird.htm\n");
    Tips.Load(program, "tip");
    ASSERT_EQ(Tips.Tips, (std::vector<AnsiString>{"first.htm", "second.htm", "third.htm"}));
    const std::string folder = Folder.Path().string() + "/tip/";
    EXPECT_EQ(Tips.TipFolder, folder);

    // A fresh state shows the first tip; Next goes round.
    std::vector<std::string> shown{Tips.CurrentTipFile()};
    // With three tips the index goes from 0 to 1, 2 and back to 0, so four files are collected and
    // the last equals the first.
    for (int i = 0; i < 3; ++i) {
        Tips.Next();
        shown.push_back(Tips.CurrentTipFile());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{folder + "first.htm", folder + "second.htm",
                                               folder + "third.htm", folder + "first.htm"}));

    // A stored index beyond a shorter list starts again at the first tip.
    Tips.State.CurrentTip = 5;
    // The list has three names, so index 5 points past its end; loading has to bring it back into
    // range before anything reads the tip.
    Tips.Load(program, "tip");
    EXPECT_EQ(Tips.CurrentTipFile(), folder + "first.htm");
    // This time no Load comes between, so Next meets the index out of range by itself and has to
    // end on 0.
    Tips.State.CurrentTip = 5;
    Tips.Next();
    EXPECT_EQ(Tips.State.CurrentTip, 0);

    // Each language has its own folder.
    Program("tipde", "erster.htm\n");
    // The index is 0 after the step above, so the only entry of the second folder is the one
    // shown. Its path also proves that the folder changed along with the list.
    Tips.Load(program, "tipde");
    EXPECT_EQ(Tips.CurrentTipFile(), Folder.Path().string() + "/tipde/erster.htm");
}

TEST_F(TipList, AMissingOrEmptyListGivesNoTipsAndNothingElse) {
    FrozenClock clock(2026, 12, 16, 9, 0);
    struct Case {
        const char* label;
        const char* list; // null: no list file at all
    };
    const Case cases[] = {{"missing", nullptr}, {"empty", ""}, {"blank lines", "\n\r\n  \n"}};
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.list) {
            fs::create_directories(folder / "tip");
            folder.Write("tip/tiplist.dat", c.list);
        }
        AppTips tips;
        // An index left over from an earlier, longer list. With no tips at all there is nothing to
        // wrap round to, so Next must cope with a length of zero and CurrentTipFile must not read
        // an entry.
        tips.State.CurrentTip = 1;
        EXPECT_NO_THROW(tips.Load(folder.Path().string(), "tip")) << c.label;
        EXPECT_TRUE(tips.Tips.empty()) << c.label;
        EXPECT_FALSE(tips.ShouldShow()) << c.label << ": no tip form at start";
        EXPECT_EQ(tips.CurrentTipFile(), "") << c.label;
        tips.Next();
        EXPECT_EQ(tips.CurrentTipFile(), "") << c.label;
    }
}

TEST_F(TipList, NamesOnlyFilesInsideTheTipFolder) {
    // The first name climbs out of the tip folder; the second stays inside but is spelled in
    // another case than the file written below.
    const AnsiString program = Program("tip", "../secret.htm\nInside.HTM\n");
    fs::create_directories(Folder / "tip");
    Folder.Write("tip/inside.htm", "<body>in</body>");
    Tips.Load(program, "tip");
    EXPECT_EQ(Tips.CurrentTipFile(), "") << "a name leaving the folder shows an empty page";
    Tips.Next();
    // The path comes back in the spelling of the file on disk, not of the list, which matters
    // where the file system tells upper from lower case.
    EXPECT_EQ(Tips.CurrentTipFile(), Folder.Path().string() + "/tip/inside.htm");
}

TEST_F(TipList, IsDueOncePerCalendarDayWhenWanted) {
    Tips.Load(Program("tip", "a.htm\nb.htm\n"), "tip");
    // A TDateTime counts days, with the time of day as the fraction, so this is midnight and
    // adding 0.5 gives noon.
    const TDateTime today = EncodeDate(2026, 12, 16);
    struct Case {
        const char* label;
        bool wanted;
        TDateTime lastShown;
        TDateTime now;
        bool due;
    };
    // Whole calendar days decide, not 24 hours. From today - 0.01 (23:45:36) to today + 0.01
    // (00:14:24) is under half an hour, yet a new day, so a tip is due. From 0.3 (07:12) to 0.9
    // (21:36) is over fourteen hours within one day, so none is due. A last showing of 0 stands
    // for never.
    const Case cases[] = {
        {"never shown", true, 0, today + 0.5, true},
        {"shown yesterday evening", true, today - 0.01, today + 0.01, true},
        {"shown this morning", true, today + 0.3, today + 0.9, false},
        {"shown at midnight", true, today, today + 0.99, false},
        {"not wanted", false, today - 3, today + 0.5, false},
    };
    for (const Case& c : cases) {
        // Each row freezes the clock at its own moment, and the object's end at the close of the
        // pass releases it before the next row sets another.
        FrozenClock clock(c.now);
        Tips.State.ShowAtStart = c.wanted ? 1 : 0;
        Tips.State.LastShownDay = c.lastShown;
        EXPECT_EQ(Tips.ShouldShow(), c.due) << c.label;
    }

    // Fetching a tip counts as showing it today; Ctrl+O's DueAgain makes it due once more.
    FrozenClock clock(today + 0.4);
    Tips.State.ShowAtStart = 1;
    // Called only for its side effect: reading the file name also stamps the state with the
    // current time. A caller that merely wants to look at the name uses up the day's tip as well.
    Tips.CurrentTipFile();
    // The stamp keeps the time of day, so the check for being due has to reduce it to its day.
    EXPECT_EQ(Tips.State.LastShownDay, today + 0.4);
    EXPECT_FALSE(Tips.ShouldShow());
    Tips.DueAgain();
    EXPECT_TRUE(Tips.ShouldShow());
}

TEST(ShippedTips, EveryListedTipHasATitleTextAndItsPictures) {
    AppTips tips;
    tips.Load(ProgramFolder(), "tip");
    // A lower limit rather than an exact number, so tips can be added freely, while a list that
    // could not be read stops the test before the loop passes over nothing.
    ASSERT_GE(tips.Tips.size(), 10u);
    LxHtml view;
    view.resize(309, 243); // the page area of the tip form
    for (size_t i = 0; i < tips.Tips.size(); ++i) {
        // The name is taken before stepping on, so the checks and their messages below all speak
        // of the same tip. One step in each pass visits the whole list once.
        const AnsiString file = tips.CurrentTipFile();
        tips.Next();
        ASSERT_TRUE(fs::exists(file)) << file;
        view.Load(file, true);
        EXPECT_FALSE(view.Title().empty()) << file;
        int words = 0;
        for (const pt& piece : view.Layout().Pieces) {
            // Adds one for each laid-out piece that has text and is not a picture, so this counts
            // pieces of text, not exactly words. A page that renders as pictures alone stays at
            // zero.
            words += piece.Style != StyleImage && !piece.Text.empty();
            // A picture that cannot be loaded shows its file name instead.
            EXPECT_EQ(piece.Text.find(".png"), std::string::npos) << file << ": " << piece.Text;
        }
        EXPECT_GT(words, 10) << file;
    }
}

// --- In the main window ---

class TipsAndStartUp : public testing::Test {
protected:
    void SetUp() override {
        // The tests compare captions with literal English, so the language must be set before a
        // window builds its controls.
        UseEnglish();
        ForgetTips();
        UseOwnFolders(Folder.Path());
    }
    void TearDown() override {
        // The window goes before the tip state is reset, so nothing it does while closing can
        // reach the state the next test starts from.
        Window.reset();
        ForgetTips();
    }

    // A start of the program, shown on the screen; with `intoAdministration` a project was open
    // before, so the start-up view is not shown.
    void StartProgram(bool intoAdministration, const AnsiString& programFolder = ProgramFolder()) {
        // Emptied first because the assignment below would otherwise build the new window while
        // the old one still lives. Two main windows would then share the global tip state and
        // settings.
        Window.reset();
        Window = std::make_unique<TQNT>(nullptr, TQNT::StartInfo{programFolder, {}});
        if (intoAdministration)
            Window->JumpToView(0);
        Window->resize(800, 600);
        Window->show();
        // Lets the show and layout events run, so that geometry, focus and visibility are settled
        // when a test looks at them.
        QApplication::processEvents();
    }
    bool TipShown() const { return Window->TipForm && Window->TipForm->isVisible(); }
    // Waits for the tip timer's form.
    bool TipShownSoon() {
        // At most 250 waits of 20 ms, five seconds in all, ending as soon as the form is visible.
        // The frozen clock does not slow this down: Qt's timers run on real time.
        for (int i = 0; i < 250 && !TipShown(); ++i)
            QTest::qWait(20);
        return TipShown();
    }
    // A tip is on the screen or on its way there.
    bool TipComing() const { return TipShown() || Window->TipTimer->isActive(); }
    std::string TipFile(const std::string& name) const { return ProgramFolder() + "tip/" + name; }

    TempFolder Folder;
    // Day fraction 0.4 is 09:36. As a member it is frozen before SetUp runs and stays so until the
    // test ends; tests move it on by whole days with Advance.
    FrozenClock Clock{EncodeDate(2026, 12, 16) + 0.4};
    std::unique_ptr<TQNT> Window;
};

TEST_F(TipsAndStartUp, FirstStartShowsTheStartUpFormAndNoTip) {
    StartProgram(false);
    ASSERT_EQ(Window->CurrentView, 30);
    TStartUpF* form = Window->StartUpScreen.get();
    ASSERT_NE(form, nullptr);
    // While the start-up view is on, the panel sits inside the main window rather than in its own
    // form, so it is looked for there.
    EXPECT_TRUE(ShownInside(form->Panel1, *Window)) << "panel";
    // The element type is written out because the list mixes labels and buttons, from which no
    // common type could be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->Label5, form->Label4, form->OpenExample, form->Label3, form->SetupNew,
             form->Label2, form->OpenExisting, form->Label1})
        EXPECT_TRUE(ShownInside(control, *Window));
    EXPECT_EQ(form->Label5->text(), "Welcome to Zorvik");
    EXPECT_EQ(form->OpenExample->text(), "Open an example");
    EXPECT_TRUE(form->OpenExample->hasFocus());
    // The buttons do not overlap their explanations.
    for (const auto& [button, label] :
         {std::pair<QWidget*, QWidget*>{form->OpenExample, form->Label3},
          {form->SetupNew, form->Label2},
          {form->OpenExisting, form->Label1}})
        EXPECT_FALSE(button->geometry().intersects(label->geometry()))
            << button->objectName().toStdString();

    // On the screen: the panel's grey around the white buttons, text on both.
    const QImage shot = SaveScreenshot(*Window, "app/start-up-view");
    // Mapping works only from a widget to one of its ancestors, so this relies on the panel being
    // placed in the main window at this moment.
    const QRect panel(form->Panel1->mapTo(Window.get(), QPoint(0, 0)), form->Panel1->size());
    EXPECT_EQ(CommonColor(shot, panel), QColor(224, 224, 224));
    const QRect button(form->OpenExample->mapTo(Window.get(), QPoint(0, 0)),
                       form->OpenExample->size());
    // The button's most frequent colour is taken as its background, so the caption is found
    // without fixing the button's colour in the test.
    EXPECT_GT(PixelsUnlike(shot, CommonColor(shot, button), button), 20) << "a caption";
    EXPECT_GT(
        PixelsUnlike(shot, QColor(224, 224, 224), QRect(panel.x(), panel.y(), panel.width(), 50)),
        50)
        << "the welcome line";

    EXPECT_FALSE(TipComing()) << "the start-up form explains itself";
}

TEST_F(TipsAndStartUp, TheStartUpPanelHoldsItsTextsWholeInAWordierLanguage) {
    // Explanations of four and five lines: more than the panel's usual height holds.
    Folder.Write("WORDY.lng",
                 "[meta]\nLanguageAbbreviation=WORDY\n[main]\n"
                 "Welcome=Welcome to Zorvik, the program that keeps your hours\n"
                 "Click1=Zorvik keeps track of where your time goes, day by day and project by "
                 "project. How would you like to begin today?\n"
                 "OpenExample=Open an example\n"
                 "OpenExampleExpl=A project with months of recorded time, to-dos and "
                 "timesheets, to look around in before you start a project of your own.\n"
                 "CreateEmpty=Set up a new project\n"
                 "CreateEmptyExpl=Name your own category trees for clients, activities and "
                 "people, then start recording the time you spend on each of them.\n"
                 "OpenExisting=Open a project\n"
                 "OpenExistingExpl=Go on with a project file you already have, one that you or "
                 "a colleague saved earlier on this computer or on a shared drive.\n");
    ASSERT_TRUE(AppLanguages.LoadLanguageFile((Folder.Path() / "WORDY.lng").string()));
    StartProgram(false);
    TStartUpF* form = Window->StartUpScreen.get();
    ASSERT_NE(form, nullptr);
    // Both languages go through the same form, one after the other, so the panel must grow from a
    // layout already made for shorter texts, not just start out large.
    for (const char* language : {"EN", "WORDY"}) {
        SCOPED_TRACE(language);
        AppLanguages.SelectLanguage(language);
        form->ApplyLanguage();
        QApplication::processEvents();
        // The panel's own coordinates, starting at 0,0, because the geometry of its children is
        // given relative to it.
        const QRect panel = form->Panel1->rect();
        for (QLabel* label :
             {form->Label5, form->Label4, form->Label3, form->Label2, form->Label1}) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_TRUE(panel.contains(label->geometry()));
            // A wrapping label needs more height the narrower it is. heightForWidth gives the
            // height for the width it has now; anything less would cut off its last lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        }
        for (QWidget* button :
             std::initializer_list<QWidget*>{form->OpenExample, form->SetupNew, form->OpenExisting})
            EXPECT_TRUE(panel.contains(button->geometry())) << button->objectName().toStdString();
    }
    // The chosen language is shared by the whole program and would otherwise stay selected after
    // this test.
    UseEnglish();
}

TEST_F(TipsAndStartUp, EachStartUpButtonOpensAProjectIntoItsView) {
    StartProgram(false);
    Click(Window->StartUpScreen->OpenExample);
    // The example is opened from the settings folder, not from the program folder.
    EXPECT_EQ(Window->ProjectFileName, SettingsFolder() + "examples/" + ExampleFiles[0]);
    EXPECT_EQ(Window->CurrentView, 2);
    EXPECT_FALSE(Window->Document.Sessions.empty());
    EXPECT_EQ(Window->StartUpScreen->Panel1->parentWidget(), Window->StartUpScreen.get())
        << "the panel went back to its form";

    // Open: the file dialog's choice opens into the home view.
    Window->JumpToView(30);
    GuiAnswers answers;
    // The answer has to be queued before the click, since the file dialog is asked for while the
    // click is being handled.
    answers.Choose(SettingsFolder() + "examples/" + ExampleFiles[2]);
    Click(Window->StartUpScreen->OpenExisting);
    EXPECT_EQ(Window->ProjectFileName, SettingsFolder() + "examples/" + ExampleFiles[2]);
    EXPECT_EQ(Window->CurrentView, 2);

    // A new project is set up in the administration view.
    Window->JumpToView(30);
    // The hook runs in place of the modal loop, so the form returns at once with Accepted and the
    // test does not hang. The hook that was set before is kept and put back straight after the
    // click.
    const ModalFormHook old = SetModalFormHook([](QDialog& form) {
        EXPECT_NE(dynamic_cast<TNewZorF*>(&form), nullptr);
        return int(QDialog::Accepted);
    });
    Click(Window->StartUpScreen->SetupNew);
    SetModalFormHook(old);
    EXPECT_EQ(Window->CurrentView, 0);
    // A new project has no file until it is saved, so the name of the example opened before must
    // be gone.
    EXPECT_EQ(Window->ProjectFileName, "");
}

TEST_F(TipsAndStartUp, ATipIsShownOncePerDayAtStartEachTimeTheNextOne) {
    StartProgram(true);
    // Fatal, because the lines below use the form's pointer, which stays null until the tip timer
    // has created it.
    ASSERT_TRUE(TipShownSoon());
    // The form goes with its window, so this pointer is good only until the next StartProgram;
    // after that the form is fetched from Window again.
    TTipForm* tips = Window->TipForm;
    EXPECT_EQ(tips->Html->CurrentFile(), TipFile("start-stop.htm"));
    EXPECT_FALSE(tips->Html->Layout().Pieces.empty());
    for (QWidget* control : std::initializer_list<QWidget*>{tips->Html, tips->Panel1, tips->Image1,
                                                            tips->ShowAtStartUp,
                                                            tips->NextTipButton, tips->CloseButton})
        EXPECT_TRUE(ShownInside(control, *tips));
    EXPECT_TRUE(tips->ShowAtStartUp->isChecked());
    EXPECT_EQ(tips->windowTitle(), "Tip of the day");
    const QImage shot = SaveScreenshot(*tips, "app/tip-of-the-day");
    const QRect picture(tips->Panel1->mapTo(tips, QPoint(0, 0)), tips->Panel1->size());
    EXPECT_EQ(CommonColor(shot, picture), QColor(0, 128, 192));
    EXPECT_GT(PixelsUnlike(shot, QColor(0, 128, 192), picture), 100) << "the picture";
    const QRect page(tips->Html->mapTo(tips, QPoint(0, 0)), tips->Html->size());
    EXPECT_GT(PixelsUnlike(shot, CommonColor(shot, page), page), 200) << "the tip's text";

    Click(tips->NextTipButton);
    // Next both shows the second tip and moves the kept position, on which the next day's start
    // builds.
    EXPECT_EQ(tips->Html->CurrentFile(), TipFile("categories.htm"));
    Click(tips->CloseButton);
    EXPECT_FALSE(tips->isVisible());

    // Later the same day: no tip at start.
    StartProgram(true);
    EXPECT_FALSE(TipComing());

    // The next day: the one after the last shown.
    Clock.Advance(1);
    StartProgram(true);
    ASSERT_TRUE(TipShownSoon());
    // The third tip: the first start showed the first, the button the second, and the start in
    // between that showed none did not use one up.
    EXPECT_EQ(Window->TipForm->Html->CurrentFile(), TipFile("more-trees.htm"));

    // Ctrl+O on the Next button: due again at the next start, the same day.
    QTest::keyClick(Window->TipForm->NextTipButton, Qt::Key_O, Qt::ControlModifier);
    StartProgram(true);
    EXPECT_TRUE(TipShownSoon());
}

TEST_F(TipsAndStartUp, TipsSwitchedOffStillShowFromTheHelpMenu) {
    StartProgram(true);
    ASSERT_TRUE(TipShownSoon());
    Window->TipForm->ShowAtStartUp->click();
    // The check box takes effect at once, before the form is closed.
    EXPECT_EQ(GlobalTips.State.ShowAtStart, 0);
    Window->TipForm->close();

    // Two days on, a tip would be due by the calendar, so only the switch can be what holds it
    // back.
    Clock.Advance(2);
    StartProgram(true);
    EXPECT_FALSE(TipComing()) << "switched off";
    ASSERT_TRUE(Window->Showtip1->isEnabled());
    Window->Showtip1->trigger();
    // No waiting here: a tip asked for from the menu appears directly, not by way of the tip
    // timer.
    ASSERT_TRUE(Window->TipForm->isVisible());
    EXPECT_FALSE(Window->TipForm->ShowAtStartUp->isChecked());
    EXPECT_FALSE(Window->TipForm->Html->Layout().Pieces.empty());
}

TEST_F(TipsAndStartUp, WithoutTipsTheProgramStartsAndOffersNone) {
    // A program folder with a language and the example projects but no tip folder, so the missing
    // tips are the only thing the start has to cope with.
    TempFolder program;
    fs::create_directories(program / "languages");
    fs::copy_file(fs::path(ProgramFolder()) / "languages/EN.lng", program / "languages/EN.lng");
    fs::create_directories(program / "examples");
    for (const char* name : {"Air conditioning.ppx", "Plastic.ppx", "Translation.ppx"})
        fs::copy_file(fs::path(ProgramFolder()) / "examples" / name, program / "examples" / name);
    StartProgram(true, program.Path().string() + "/");
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(TipComing());
    EXPECT_FALSE(Window->Showtip1->isEnabled()) << "no command that shows nothing";
}

TEST_F(TipsAndStartUp, AboutBoxNamesTheProgramAndOpensOnlyWebAndMailAddresses) {
    StartProgram(true);
    GuiAnswers answers;
    // Queues exactly two answers for opening something on the desktop, one for each of the two
    // clicks on addresses below.
    answers.Shell().Shell();
    bool shown = false;
    const ModalFormHook old = SetModalFormHook([&](QDialog& form) {
        auto* about = dynamic_cast<TAbout*>(&form);
        EXPECT_NE(about, nullptr);
        // A failed EXPECT does not leave the hook, so the null pointer needs its own way out.
        if (!about)
            return int(QDialog::Rejected);
        // Checked after the trigger, because all the expectations in here would pass unnoticed if
        // the hook were not called.
        shown = true;
        // The hook stands in for the modal loop, which would have shown the form, so it has to be
        // shown here before visibility and clicks mean anything.
        about->show();
        for (QWidget* control : std::initializer_list<QWidget*>{
                 about->Image1, about->Label1, about->VersionL, about->Label2, about->Label4,
                 about->SiteUrl, about->MailtoL, about->OkB})
            EXPECT_TRUE(ShownInside(control, *about));
        EXPECT_EQ(about->windowTitle(), "Zorvik");
        EXPECT_EQ(about->VersionL->text(), "Version 1.9.1");
        EXPECT_TRUE(about->SiteUrl->font().underline());
        Click(about->SiteUrl);
        Click(about->MailtoL);
        // Whatever else a translation might put there is not handed to the desktop.
        for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/x"}) {
            // The click handler takes the address from the label's text, so changing the text is
            // enough to try another one.
            about->SiteUrl->setText(address);
            about->SiteUrlClick();
        }
        about->MailtoL->setText("");
        about->EmailClick();
        return int(QDialog::Accepted);
    });
    Window->About->trigger();
    SetModalFormHook(old);
    ASSERT_TRUE(shown);
    std::vector<std::string> opened;
    for (const DialogRequest& request : answers.Shown())
        if (request.Kind == DialogKind::ShellOpen)
            opened.push_back(request.Text);
    // The exact list in order of the clicks: one more entry, from a refused address or the empty
    // mail label, would make it differ.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://zorvik.example.org/",
                                                "mailto:hello@zorvik.example.org"}));
}
