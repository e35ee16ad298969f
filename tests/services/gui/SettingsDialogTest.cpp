/*
 * Drives the settings dialog through its real widgets and checks where its values end up: the
 * settings object, options.ini, the autostart entry, the save timer and the current language. The
 * fixture keeps the files in a temporary folder and holds the settings, language packs and timer
 * that the dialogs work on. A typical test opens a dialog, changes controls, presses OK or Cancel
 * and compares those places with what was there before. Loops that store values reset the settings
 * for each case, because an accepted OK carries over into the next dialog.
 */
#include "platform/gui/Dialogs.h"
#include "services/core/Languages.h"
#include "services/core/MainWindowSettings.h"
#include "services/core/OptionsFile.h"
#include "services/core/SettingsFolder.h"
#include "services/gui/TSettingsF.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Four steps up lead from this file through gui, services and tests to the source root. The
// shipped English pack is loaded from there at run time, so the source tree must be present at the
// path the compiler saw.
const fs::path SourceRoot =
    fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();

// The options a refused OK must leave alone, compared as a whole.
struct StoredOptions {
    // Held in milliseconds, while the dialog shows and takes minutes: 15 minutes are stored as
    // 900000.
    int32_t SyncInterval;
    AnsiString Language;
    bool TrayStart, MinToTray;
    // Held in minutes, unlike the save interval; 0 means that the reminder is off.
    int32_t ShowReminder;
    bool ShowDue, ShowSessions, OneInstancePerSettingsLoc, TimerWindowVisible;
    uint8_t StartWithWindows;
    bool operator==(const StoredOptions&) const = default;
};

// The values are matched to the members by position alone. Neighbouring flags have the same type,
// so a swapped pair would still compile; keep this order equal to the declaration.
StoredOptions Stored(const MainWindowSettings& s) {
    return {s.SyncInterval,       s.Language,        s.TrayStart,    s.MinToTray,
            s.ShowReminder,       s.ShowDue,         s.ShowSessions, s.OneInstancePerSettingsLoc,
            s.TimerWindowVisible, s.StartWithWindows};
}

// The shipped English file and a German one whose abbreviation is written in quotes: the ini
// reader takes DE as the pack's abbreviation, while the raw line keeps the quotes.
class SettingsDialog : public testing::Test {
protected:
    // Sets up the folder and both packs before a dialog is opened. The load order matters: English
    // becomes row 0 of the language list and German row 1, and the tests select rows by these
    // numbers.
    void SetUp() override {
        fs::create_directories(Folder / "settings");
        SetSettingsFolder((Folder / "settings").string());

        ASSERT_TRUE(Langs.LoadLanguageFile((SourceRoot / "assets/languages/EN.lng").string()));
        ASSERT_TRUE(Langs.LoadLanguageFile(
            Folder
                .Write("DE.lng", "[meta]\nLanguage=Deutsch\nLanguageAbbreviation=\"DE\"\n"
                                 "[settings]\nCaption=Einstellungen\n")
                .string()));
        Langs.SelectLanguage("EN");
        // Five minutes, a value that no interval typed in these tests produces, so a timer still
        // at 300000 was not touched.
        SyncTimer.setInterval(300000);
    }

    std::string ConfigHome() const { return (Folder / "config").string(); }
    // The dialog finds this place through XDG_CONFIG_HOME, which the fixture points to the config
    // folder. That folder is not created in advance, so the first entry also needs its parent
    // folders made.
    fs::path Entry() const { return Folder / "config/autostart/Zorvik.desktop"; }
    fs::path OptionsIni() const { return Folder / "settings/options.ini"; }

    // A dialog over `Settings`, shown, with a program path that needs quoting.
    std::unique_ptr<TSettingsF> Open() {
        // The dialog works on the fixture's own objects, so its effects can be read from them
        // after OK. The caller owns the dialog and must let it go before the fixture ends.
        auto dialog = std::make_unique<TSettingsF>(nullptr, Settings, &Langs, &SyncTimer);
        // The space calls for quotes and the dollar sign for escaping in the Exec line of a
        // desktop entry.
        dialog->ProgramPath = "/opt/My Apps/zorvik$1";
        dialog->show();
        return dialog;
    }

    TempFolder Folder;
    Languages Langs;
    MainWindowSettings Settings;
    QTimer SyncTimer;
    // Must stay below Folder: members are initialised in declaration order, and ConfigHome() reads
    // Folder.
    ScopedEnv ConfigHomeVariable{"XDG_CONFIG_HOME", ConfigHome()};
};

// The tray boxes as the user sees them.
struct TrayState {
    bool TrayStart, MinToTray, Reminder, ReminderEditEnabled;
    std::string ReminderText;
    bool operator==(const TrayState&) const = default;
};

// Reads the widgets, not the settings, so it shows how the boxes affect each other before anything
// is stored. The order must match the members of TrayState.
TrayState Tray(const TSettingsF& d) {
    return {d.TrayStart->isChecked(), d.MinToTray->isChecked(), d.CBShowReminder->isChecked(),
            d.ShowReminder->isEnabled(), d.ShowReminder->text().toStdString()};
}

// GoogleTest prints both sides of a failed comparison with this operator; without it a mismatch
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const TrayState& s) {
    return out << "TrayStart " << s.TrayStart << ", MinToTray " << s.MinToTray << ", reminder "
               << s.Reminder << " (edit " << (s.ReminderEditEnabled ? "enabled" : "disabled")
               << ", \"" << s.ReminderText << "\")";
}

} // namespace

// The stored language is DE while EN is current. The captions must follow the current language and
// only the selected row of the language list the stored one.
TEST_F(SettingsDialog, ShowsTheStoredOptionsInTheCurrentLanguage) {
    // This is 959999 ms. Dividing by 60000 and dropping the rest gives 15, while rounding would
    // show 16.
    Settings.SyncInterval = 15 * 60000 + 59999; // whole minutes are shown
    Settings.StartWithWindows = 1;
    Settings.ShowDue = true;
    Settings.ShowSessions = true;
    Settings.OneInstancePerSettingsLoc = false;
    Settings.TimerWindowVisible = true;
    Settings.Language = "DE";
    auto d = Open();

    EXPECT_EQ(d->windowTitle(), "Settings");
    EXPECT_EQ(d->OkBut->text(), "OK");
    EXPECT_EQ(d->PageControl1->tabText(3), "Saving");
    EXPECT_EQ(d->MinL->text(), "minutes");
    EXPECT_EQ(d->PageControl1->currentWidget(), d->TabDisplay);
    EXPECT_EQ(d->objectName(), "SettingsF");
    EXPECT_EQ(d->SyncE->objectName(), "SyncE");
    EXPECT_EQ(d->size(), QSize(453, 305));

    ASSERT_EQ(d->LanCombo->count(), 2);
    EXPECT_EQ(d->LanCombo->itemText(0), "English");
    EXPECT_EQ(d->LanCombo->itemText(1), "Deutsch");
    EXPECT_EQ(d->LanCombo->currentIndex(), 1) << "the stored DE finds the pack declaring DE";
    EXPECT_EQ(Langs.CurrentAbbreviation(), "EN") << "listing the packs keeps the language";

    EXPECT_EQ(d->SyncE->text(), "15");
    EXPECT_TRUE(d->StartWithWindows->isChecked());
    EXPECT_TRUE(d->ShowDue->isChecked());
    EXPECT_TRUE(d->ShowSessions->isChecked());
    EXPECT_FALSE(d->OneInstance->isChecked());
    EXPECT_TRUE(d->ShowTimerWnd->isChecked());
    EXPECT_FALSE(d->ViewsChanged);
}

// Loading the stored values sets off the same links between the boxes as a click does, so the
// order in which the boxes are filled decides what contradictory options turn into. A stored 0
// unchecks the reminder but leaves 30 in its edit, ready for switching it on; another value, even
// -5, checks it and is shown as it stands.
TEST_F(SettingsDialog, StoredTrayOptionsArriveConsistent) {
    struct Case {
        const char* Label;
        bool TrayStart, MinToTray;
        int32_t ShowReminder;
        TrayState Expected;
    };
    const Case cases[] = {
        {"defaults", false, true, 30, {false, true, true, true, "30"}},
        {"reminder off keeps the default 30", false, true, 0, {false, true, false, false, "30"}},
        {"start in tray", true, true, 0, {true, true, false, false, "30"}},
        // TrayStart checks MinToTray, whose stored false then clears TrayStart again.
        {"start in tray without minimising", true, false, 0, {false, false, false, false, "30"}},
        // The reminder comes last and turns minimising back on; TrayStart stays cleared.
        {"reminder without minimising", true, false, 15, {false, true, true, true, "15"}},
        {"reminder alone", false, false, 45, {false, true, true, true, "45"}},
        {"negative reminder from a hand-edited file",
         false,
         true,
         -5,
         {false, true, true, true, "-5"}},
    };
    for (const auto& c : cases) {
        Settings.TrayStart = c.TrayStart;
        Settings.MinToTray = c.MinToTray;
        Settings.ShowReminder = c.ShowReminder;
        // Construction alone fills the boxes, so the dialog is neither shown nor given a timer.
        TSettingsF d(nullptr, Settings, &Langs);
        EXPECT_EQ(Tray(d), c.Expected) << c.Label;
    }
}

// The steps build on each other in one dialog, so their order is part of the test. Switching on
// the tray start or the reminder also switches on minimising; switching minimising off clears
// both. The edit keeps its 30 throughout and is only enabled or disabled.
TEST_F(SettingsDialog, TrayOptionsFollowTheUsersClicks) {
    // Starts with the reminder unchecked, so that the first click switches it on.
    Settings.ShowReminder = 0;
    auto d = Open();
    struct Step {
        const char* Click;
        QCheckBox* Box;
        TrayState Expected;
    };
    const Step steps[] = {
        {"reminder on", d->CBShowReminder, {false, true, true, true, "30"}},
        {"start in tray", d->TrayStart, {true, true, true, true, "30"}},
        {"minimise off", d->MinToTray, {false, false, false, false, "30"}},
        {"reminder on again", d->CBShowReminder, {false, true, true, true, "30"}},
        {"reminder off", d->CBShowReminder, {false, true, false, false, "30"}},
        {"minimise off, nothing left to clear", d->MinToTray, {false, false, false, false, "30"}},
        {"start in tray turns minimising on", d->TrayStart, {true, true, false, false, "30"}},
    };
    for (const auto& step : steps) {
        step.Box->click();
        EXPECT_EQ(Tray(*d), step.Expected) << step.Click;
    }
}

TEST_F(SettingsDialog, OkStoresEveryOptionWritesOptionsIniAndTheAutostartEntry) {
    auto d = Open();
    d->LanCombo->setCurrentIndex(1);
    d->SyncE->setText("15");
    // A click toggles a box, so the values expected below depend on the defaults of the settings:
    // OneInstance starts checked and ends as false, while the tray start begins unchecked and ends
    // as true.
    d->TrayStart->click();
    d->ShowReminder->setText("20");
    d->ShowDue->click();
    d->ShowSessions->click();
    d->OneInstance->click();
    d->ShowTimerWnd->click();
    d->StartWithWindows->click();
    QTest::mouseClick(d->OkBut, Qt::LeftButton);

    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), IDOK);
    EXPECT_TRUE(d->ViewsChanged);
    // The typed 15 minutes become 15 * 60000 = 900000, while the reminder's 20 is stored as typed.
    EXPECT_EQ(Stored(Settings),
              (StoredOptions{900000, "DE", true, true, 20, true, true, false, true, 1}));
    EXPECT_EQ(SyncTimer.interval(), 900000) << "the automatic save follows at once";
    EXPECT_EQ(Langs.CurrentAbbreviation(), "DE") << "the new language is current at once";

    // Written key by key in the dialog's order: each new key joins its section, each new section
    // goes to the end.
    EXPECT_EQ(TempFolder::Read(OptionsIni()), "[Settings]\r\n"
                                              "Language=DE\r\n"
                                              "OneInstancePerSettingsLoc=0\r\n"
                                              "\r\n"
                                              "[Tray]\r\n"
                                              "TrayStart=1\r\n"
                                              "MinToTray=1\r\n"
                                              "ShowReminder=20\r\n"
                                              "\r\n"
                                              "[Visual]\r\n"
                                              "ShowDue=1\r\n"
                                              "ShowSessions=1\r\n"
                                              "\r\n"
                                              "[TimerTop]\r\n"
                                              "Visible=1\r\n");
    // The file holds two backslashes before the dollar sign: one escapes the dollar inside the
    // quoted argument, and the other escapes that backslash, as values in a desktop entry need.
    // The leading line break ties the match to the start of a line.
    EXPECT_NE(TempFolder::Read(Entry()).find("\nExec=\"/opt/My Apps/zorvik\\\\$1\"\n"),
              std::string::npos)
        << TempFolder::Read(Entry());

    // The next start selects the stored choice.
    Languages nextStart;
    // A separate set of packs has no language selected yet, so the German caption at the end can
    // only come from the choice read back.
    nextStart.LoadLanguageFile((SourceRoot / "assets/languages/EN.lng").string());
    nextStart.LoadLanguageFile((Folder / "DE.lng").string());
    ASSERT_NO_THROW(nextStart.SelectLanguage(ReadLanguageChoice()));
    EXPECT_EQ(nextStart.Text("settings.Caption"), "Einstellungen");
}

TEST_F(SettingsDialog, OnlyTheLanguageOrASidePanelChangesTheViews) {
    struct Case {
        const char* Label;
        int LanguageRow;
        // A pointer to a member lets the table name a box before there is a dialog; it is applied
        // to each case's own dialog below. With nullptr no box is clicked.
        QCheckBox* TSettingsF::*Click;
        bool ViewsChanged;
    };
    const Case cases[] = {
        {"nothing changed", 0, nullptr, false},
        {"another language", 1, nullptr, true},
        {"due panel", 0, &TSettingsF::ShowDue, true},
        {"sessions panel", 0, &TSettingsF::ShowSessions, true},
        {"timer window", 0, &TSettingsF::ShowTimerWnd, false},
        {"one instance", 0, &TSettingsF::OneInstance, false},
    };
    for (const auto& c : cases) {
        // The case before may have stored German or a side panel. Without this reset and the
        // return to EN, row 0 could itself count as a change of language.
        Settings = MainWindowSettings();
        Langs.SelectLanguage("EN");
        auto d = Open();
        d->LanCombo->setCurrentIndex(c.LanguageRow);
        if (c.Click)
            ((*d).*c.Click)->click();
        d->OkButClick();
        EXPECT_EQ(d->result(), IDOK) << c.Label;
        EXPECT_EQ(d->ViewsChanged, c.ViewsChanged) << c.Label;
    }
}

TEST_F(SettingsDialog, OutOfRangeIntervalsAreRefusedAndNothingIsWritten) {
    auto notAboveZero = [](const std::string& typed) {
        return "Please enter a whole number greater than zero. You entered: " + typed;
    };
    // The upper limit keeps the milliseconds within a signed 32-bit integer: 35791 * 60000 =
    // 2147460000 fits below 2147483647, while 35792 * 60000 = 2147520000 does not. The lowest
    // value is 1 for the save interval and 0 for the reminder, where 0 means off.
    auto outOfRange = [](const std::string& number, int lowest) {
        return number + " minutes is out of range. Please enter a whole number of minutes from " +
               std::to_string(lowest) + " to 35791.";
    };
    struct Case {
        const char* Sync;
        const char* Reminder; // nullptr: reminder off
        std::string Message;
        // The page holding the refused field, which the dialog must bring to the front. Dialogs
        // open on TabDisplay, so a match shows that the page was switched.
        QWidget* TSettingsF::*Page;
    };
    // For the save interval, text that is no whole number, zero and negative numbers share one
    // message; 0x10 is not read as 16. A number too long for an integer still counts as out of
    // range and is quoted without its surrounding spaces. For the reminder, -1 gets the range
    // message instead, since its range starts at 0.
    const Case cases[] = {
        {"0", nullptr, notAboveZero("0"), &TSettingsF::TabSave},
        {"abc", nullptr, notAboveZero("abc"), &TSettingsF::TabSave},
        {"", nullptr, notAboveZero(""), &TSettingsF::TabSave},
        {"-5", nullptr, notAboveZero("-5"), &TSettingsF::TabSave},
        {"0x10", nullptr, notAboveZero("0x10"), &TSettingsF::TabSave},
        {"35792", nullptr, outOfRange("35792", 1), &TSettingsF::TabSave},
        {" 99999999999999999999 ", nullptr, outOfRange("99999999999999999999", 1),
         &TSettingsF::TabSave},
        {"15", "-1", outOfRange("-1", 0), &TSettingsF::TabTray},
        {"15", "35792", outOfRange("35792", 0), &TSettingsF::TabTray},
        // The save interval is checked first.
        {"0", "-1", notAboveZero("0"), &TSettingsF::TabSave},
    };
    for (const auto& c : cases) {
        auto d = Open();
        // These three changes are valid in themselves. They are made so that a refused number
        // which still let part of the input through would show up in the checks below.
        d->LanCombo->setCurrentIndex(1);
        d->StartWithWindows->click();
        d->ShowDue->click();
        d->SyncE->setText(c.Sync);
        d->CBShowReminder->setChecked(c.Reminder != nullptr);
        if (c.Reminder)
            d->ShowReminder->setText(c.Reminder);
        // Taken after the controls were changed but before OK, as the edits live only in the
        // widgets until then.
        const StoredOptions before = Stored(Settings);

        GuiAnswers answers;
        // The answer has to be ready before the click, because the message box opens while the
        // click is being handled.
        answers.Box(IDOK);
        QTest::mouseClick(d->OkBut, Qt::LeftButton);

        const std::string label = std::string(c.Sync) + " / " + (c.Reminder ? c.Reminder : "off");
        // Stops the test here if no box was shown, since the next line reads the first one.
        ASSERT_EQ(answers.Shown().size(), 1u) << label;
        const DialogRequest& box = answers.Shown()[0];
        EXPECT_EQ(box.Text, c.Message) << label;
        EXPECT_EQ(box.Caption, "Please check the number") << label;
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR) << label;

        EXPECT_TRUE(d->isVisible()) << label;
        // 0 is the dialog's initial result, neither IDOK nor IDCANCEL, so it has not been closed.
        EXPECT_EQ(d->result(), 0) << label;
        EXPECT_EQ(d->PageControl1->currentWidget(), (*d).*c.Page) << label;
        EXPECT_EQ(d->SyncE->text().toStdString(), c.Sync) << "the input stays for correcting";
        EXPECT_EQ(Stored(Settings), before) << label;
        EXPECT_EQ(SyncTimer.interval(), 300000) << label;
        EXPECT_EQ(Langs.CurrentAbbreviation(), "EN") << label;
        EXPECT_FALSE(d->ViewsChanged) << label;
        EXPECT_FALSE(fs::exists(OptionsIni())) << label;
        EXPECT_FALSE(fs::exists(Entry())) << label;
    }
}

TEST_F(SettingsDialog, IntervalsAtTheEdgesOfTheRangeAreTaken) {
    struct Case {
        const char* Sync;
        const char* Reminder; // nullptr: reminder off
        int32_t SyncInterval;
        int32_t ShowReminder;
    };
    // Spaces around a number and a leading plus sign are accepted, so "+7" is stored as 7 * 60000
    // = 420000. A checked reminder of "0" is valid and stored as 0, the same value as a reminder
    // switched off.
    const Case cases[] = {
        {"1", "0", 60000, 0},
        {" 35791 ", "35791", 35791 * 60000, 35791},
        {"+7", " 5 ", 420000, 5},
        // A reminder that is no number turns the reminder off, as does an unchecked box
        // whatever its edit holds.
        {"10", "abc", 600000, 0},
        {"10", nullptr, 600000, 0},
    };
    for (const auto& c : cases) {
        Settings = MainWindowSettings();
        auto d = Open();
        d->SyncE->setText(c.Sync);
        d->CBShowReminder->setChecked(c.Reminder != nullptr);
        // With the box unchecked the edit holds -1, which would be refused if it were read; the
        // accepted OK shows that it is ignored.
        d->ShowReminder->setText(c.Reminder ? c.Reminder : "-1");
        d->OkButClick();
        EXPECT_EQ(d->result(), IDOK) << c.Sync;
        EXPECT_EQ(Settings.SyncInterval, c.SyncInterval) << c.Sync;
        EXPECT_EQ(Settings.ShowReminder, c.ShowReminder) << c.Sync;
        // The line end belongs to the search text, so that 5 cannot match a longer number such as
        // 50.
        EXPECT_NE(TempFolder::Read(OptionsIni())
                      .find("ShowReminder=" + std::to_string(c.ShowReminder) + "\r\n"),
                  std::string::npos)
            << c.Sync;
    }
}

// Escape and the Cancel button must have the same effect. The settings need no reset between the
// two rounds, since neither may change them.
TEST_F(SettingsDialog, CancelChangesNothing) {
    for (bool escape : {false, true}) {
        auto d = Open();
        d->LanCombo->setCurrentIndex(1);
        d->SyncE->setText("99");
        d->StartWithWindows->click();
        d->MinToTray->click();
        const StoredOptions before = Stored(Settings);
        if (escape)
            QTest::keyClick(d.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(d->CancelBut, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible()) << escape;
        EXPECT_EQ(d->result(), IDCANCEL) << escape;
        EXPECT_EQ(Stored(Settings), before) << escape;
        EXPECT_EQ(Langs.CurrentAbbreviation(), "EN") << escape;
        EXPECT_FALSE(fs::exists(OptionsIni())) << escape;
        EXPECT_FALSE(fs::exists(Entry())) << escape;
    }
}

// The dialog compares the box with the stored choice, not with the file on disk. An OK with an
// unchanged box therefore neither restores a missing entry nor replaces one with other content;
// only switching the choice removes or writes it.
TEST_F(SettingsDialog, TheAutostartEntryIsTouchedOnlyWhenTheChoiceChanges) {
    // Someone removed the entry by hand; an unchanged choice leaves that alone.
    Settings.StartWithWindows = 1;
    Open()->OkButClick();
    EXPECT_FALSE(fs::exists(Entry()));
    EXPECT_EQ(Settings.StartWithWindows, 1);

    // An entry of the user's own is not rewritten either.
    Folder.Write("config/autostart/.keep", "");
    Folder.Write("config/autostart/Zorvik.desktop", "the user's own entry");
    Open()->OkButClick();
    EXPECT_EQ(TempFolder::Read(Entry()), "the user's own entry");

    auto d = Open();
    // The stored choice is 1, so this click unchecks the box, and OK removes the entry even though
    // its content came from the user.
    d->StartWithWindows->click();
    d->OkButClick();
    EXPECT_FALSE(fs::exists(Entry()));
    EXPECT_EQ(Settings.StartWithWindows, 0);

    // The new dialog starts from the stored 0, so the next click switches the autostart on and a
    // complete entry is written.
    d = Open();
    d->StartWithWindows->click();
    d->OkButClick();
    EXPECT_NE(TempFolder::Read(Entry()).find("Exec=\"/opt/My Apps/zorvik\\\\$1\""),
              std::string::npos);
    EXPECT_EQ(Settings.StartWithWindows, 1);
}

// OK writes the autostart entry before options.ini, so the two cases stop at different points. If
// the entry fails, the stored choice stays 0; if options.ini fails, the entry already exists and
// the choice is 1. In both cases the message names the path and the dialog stays open for another
// try.
TEST_F(SettingsDialog, AFileThatCannotBeWrittenIsShownAndTheDialogStaysOpen) {
    struct Case {
        const char* Label;
        const char* Blocked; // made a folder or a file where the dialog writes
        std::string MessageNames;
        bool EntryWritten;
    };
    // A plain file named config prevents the autostart folder from being created below it, and a
    // folder named options.ini cannot be opened as a file for writing.
    const Case cases[] = {
        {"autostart folder", "config", ConfigHome() + "/autostart", false},
        {"options.ini", "settings/options.ini", OptionsIni().string(), true},
    };
    for (const auto& c : cases) {
        if (std::string(c.Blocked) == "config")
            Folder.Write(c.Blocked, "a file where the configuration folder should be");
        else
            fs::create_directories(Folder / c.Blocked);
        Settings = MainWindowSettings();
        auto d = Open();
        d->StartWithWindows->click();
        GuiAnswers answers;
        answers.Box(IDOK);
        QTest::mouseClick(d->OkBut, Qt::LeftButton);

        ASSERT_EQ(answers.Shown().size(), 1u) << c.Label;
        EXPECT_NE(answers.Shown()[0].Text.find(c.MessageNames), std::string::npos)
            << c.Label << ": " << answers.Shown()[0].Text;
        EXPECT_TRUE(d->isVisible()) << c.Label;
        EXPECT_EQ(fs::is_regular_file(Entry()), c.EntryWritten) << c.Label;
        EXPECT_EQ(Settings.StartWithWindows, c.EntryWritten ? 1 : 0)
            << c.Label << ": the stored choice says whether the entry exists";
        // Removes the obstacle and an entry that was written, so that the next case starts without
        // either. Removing a path that is already gone is no error.
        fs::remove_all(Folder / c.Blocked);
        fs::remove_all(Folder / "config");
    }
}

TEST_F(SettingsDialog, PicturesOfEveryPageShowThatPageWhole) {
    auto d = Open();
    std::vector<QImage> pictures;
    for (int page = 0; page < d->PageControl1->count(); ++page) {
        d->PageControl1->setCurrentIndex(page);
        QWidget* shown = d->PageControl1->widget(page);
        const QString name = "TSettingsF-" + shown->objectName();
        const QImage picture = SaveScreenshot(*d, name);
        EXPECT_EQ(picture.size(), QSize(453, 305)) << name.toStdString();
        // Every control of the page is shown inside the dialog.
        for (QWidget* control : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Controls hidden on purpose have no place in the picture. Those on a page that is
            // merely not in front would not count as hidden, but the page was selected above.
            if (control->isHidden())
                continue;
            EXPECT_TRUE(ShownInside(control, *d)) << name.toStdString();
        }
        // Compares with every earlier page, so a tab that changed its index without changing what
        // is drawn would be noticed.
        for (size_t before = 0; before < pictures.size(); ++before)
            EXPECT_NE(picture, pictures[before])
                << name.toStdString() << " looks like page " << before;
        pictures.push_back(picture);
    }
}
