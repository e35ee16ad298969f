#include "services/gui/TSettingsF.h"

#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/AutostartEntry.h"
#include "services/core/Languages.h"
#include "services/core/MainWindowSettings.h"
#include "services/core/OptionsFile.h"
#include "services/core/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

// A whole number of minutes as typed: blanks around it and a sign allowed, decimal digits only.
// Nothing when it is no number at all; numbers too long for 64 bits are saturated, since they
// only need to be told apart from the allowed range.
std::optional<long long> ParseMinutes(const AnsiString& typed) {
    AnsiString text = Trim(typed);
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at == text.size())
        return std::nullopt;
    long long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        if (value < 1000000000000LL)
            value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

QCheckBox* NewCheckBox(const char* name, QWidget* page) {
    auto* box = new QCheckBox(page);
    box->setObjectName(name);
    return box;
}

QLabel* NewLabel(const char* name, QWidget* page) {
    auto* label = new QLabel(page);
    label->setObjectName(name);
    return label;
}

} // namespace

TSettingsF::TSettingsF(QWidget* owner, MainWindowSettings& settings, Languages* languages,
                       QTimer* syncTimer)
    : QDialog(owner), ProgramPath(ProgramFilePath()), Settings(settings),
      Langs(languages ? *languages : AppLanguages), SyncTimer(syncTimer) {
    setObjectName("SettingsF");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setProperty("HelpContext", HelpContext);
    setFixedSize(453, 305);

    OkBut = new QPushButton(this);
    OkBut->setObjectName("OkBut");
    OkBut->setDefault(true);
    CancelBut = new QPushButton(this);
    CancelBut->setObjectName("CancelBut");
    CancelBut->setAutoDefault(false);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    BuildTabs();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBut);
    buttons->addWidget(CancelBut);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // Connected before the fields are shown: setting a box from code runs its handler, so the
    // stored options arrive already made consistent.
    connect(MinToTray, &QCheckBox::toggled, this, [this] { MinToTrayClick(); });
    connect(TrayStart, &QCheckBox::toggled, this, [this] { TrayStartClick(); });
    connect(CBShowReminder, &QCheckBox::toggled, this, [this] { CBShowReminderClick(); });
    connect(OkBut, &QPushButton::clicked, this, Guarded([this] { OkButClick(); }));
    connect(CancelBut, &QPushButton::clicked, this, [this] { reject(); });

    ApplyCaptions();
    PageControl1->setCurrentIndex(0);
    FillLanguages();
    ViewsChanged = false;
    ShowFields();
}

void TSettingsF::BuildTabs() {
    TabDisplay = new QWidget;
    TabDisplay->setObjectName("TabDisplay");
    LanguageCaption = NewLabel("LanguageCaption", TabDisplay);
    LanCombo = new QComboBox(TabDisplay);
    LanCombo->setObjectName("LanCombo");
    LanguageCaption->setBuddy(LanCombo);
    ShowTimerWnd = NewCheckBox("ShowTimerWnd", TabDisplay);
    ShowDue = NewCheckBox("ShowDue", TabDisplay);
    ShowSessions = NewCheckBox("ShowSessions", TabDisplay);
    auto* display = new QGridLayout(TabDisplay);
    display->addWidget(LanguageCaption, 0, 0);
    display->addWidget(LanCombo, 0, 1);
    display->setColumnStretch(2, 1);
    display->setRowMinimumHeight(1, 8);
    display->addWidget(ShowTimerWnd, 2, 0, 1, 3);
    display->addWidget(ShowDue, 3, 0, 1, 3);
    display->addWidget(ShowSessions, 4, 0, 1, 3);
    display->setRowStretch(5, 1);

    TabTray = new QWidget;
    TabTray->setObjectName("TabTray");
    MinToTray = NewCheckBox("MinToTray", TabTray);
    TrayStart = NewCheckBox("TrayStart", TabTray);
    CBShowReminder = NewCheckBox("CBShowReminder", TabTray);
    ShowReminder2 = NewLabel("ShowReminder2", TabTray);
    ShowReminder = new QLineEdit("30", TabTray);
    ShowReminder->setObjectName("ShowReminder");
    ShowReminder->setEnabled(false);
    ShowReminder->setMaximumWidth(60);
    ShowReminder2->setBuddy(ShowReminder);
    MinL2 = NewLabel("MinL2", TabTray);
    auto* reminder = new QHBoxLayout;
    reminder->setContentsMargins(24, 0, 0, 0);
    reminder->addWidget(ShowReminder2);
    reminder->addWidget(ShowReminder);
    reminder->addWidget(MinL2);
    reminder->addStretch();
    auto* tray = new QVBoxLayout(TabTray);
    tray->addWidget(MinToTray);
    tray->addWidget(TrayStart);
    tray->addWidget(CBShowReminder);
    tray->addLayout(reminder);
    tray->addStretch();

    TabStart = new QWidget;
    TabStart->setObjectName("TabStart");
    StartWithWindows = NewCheckBox("StartWithWindows", TabStart);
    OneInstance = NewCheckBox("OneInstance", TabStart);
    auto* start = new QVBoxLayout(TabStart);
    start->addWidget(StartWithWindows);
    start->addWidget(OneInstance);
    start->addStretch();

    TabSave = new QWidget;
    TabSave->setObjectName("TabSave");
    SyncIntervL = NewLabel("SyncIntervL", TabSave);
    SyncE = new QLineEdit(TabSave);
    SyncE->setObjectName("SyncE");
    SyncE->setMaximumWidth(60);
    SyncIntervL->setBuddy(SyncE);
    MinL = NewLabel("MinL", TabSave);
    auto* interval = new QHBoxLayout;
    interval->addWidget(SyncIntervL);
    interval->addWidget(SyncE);
    interval->addWidget(MinL);
    interval->addStretch();
    auto* save = new QVBoxLayout(TabSave);
    save->addLayout(interval);
    save->addStretch();

    PageControl1->addTab(TabDisplay, QString());
    PageControl1->addTab(TabTray, QString());
    PageControl1->addTab(TabStart, QString());
    PageControl1->addTab(TabSave, QString());
}

void TSettingsF::ApplyCaptions() {
    setWindowTitle(ToQt(Langs.Text("settings.Caption")));
    OkBut->setText(ToQt(Langs.Text("Ok")));
    CancelBut->setText(ToQt(Langs.Text("Cancel")));
    LanguageCaption->setText(ToQt(Langs.Text("settings.Language")));
    SyncIntervL->setText(ToQt(Langs.Text("settings.SyncInterval")));
    MinL->setText(ToQt(Langs.Text("minutes")));
    MinL2->setText(ToQt(Langs.Text("minutes")));
    StartWithWindows->setText(ToQt(Langs.Text("settings.StartWithWindows")));
    TrayStart->setText(ToQt(Langs.Text("settings.TrayStart")));
    MinToTray->setText(ToQt(Langs.Text("settings.MinToTray")));
    CBShowReminder->setText(ToQt(Langs.Text("settings.ShowReminder1")));
    ShowReminder2->setText(ToQt(Langs.Text("settings.ShowReminder2")));
    OneInstance->setText(ToQt(Langs.Text("settings.OneInstance")));
    ShowTimerWnd->setText(ToQt(Langs.Text("settings.MenuTopTimer")));
    ShowDue->setText(ToQt(Langs.Text("settings.ShowDue")));
    ShowSessions->setText(ToQt(Langs.Text("settings.ShowSessions")));
    PageControl1->setTabText(PageControl1->indexOf(TabTray), ToQt(Langs.Text("settings.Tray")));
    PageControl1->setTabText(PageControl1->indexOf(TabDisplay),
                             ToQt(Langs.Text("settings.TabDisplay")));
    PageControl1->setTabText(PageControl1->indexOf(TabStart),
                             ToQt(Langs.Text("settings.TabStart")));
    PageControl1->setTabText(PageControl1->indexOf(TabSave), ToQt(Langs.Text("settings.TabSave")));
}

void TSettingsF::FillLanguages() {
    // Each row shows the name of the pack that selecting its abbreviation would give (the first
    // pack of that abbreviation), read without changing the current language. The row that
    // matches the stored choice is compared by the pack's own abbreviation, the value that
    // selects it at start.
    // Without a match no row is selected, and OK leaves the language alone.
    int selected = -1;
    for (int i = 0; i < Langs.LanguageCount(); ++i) {
        const AnsiString& abbreviation = Langs.AbbreviationAt(i);
        const AnsiString* name = Langs.FindPack(abbreviation)->Find("meta.Language");
        LanCombo->addItem(ToQt(name ? *name : AnsiString()));
        if (abbreviation == Settings.Language)
            selected = i;
    }
    LanCombo->setCurrentIndex(selected);
}

void TSettingsF::ShowFields() {
    SyncE->setText(ToQt(IntToStr(Settings.SyncInterval / 60000)));
    StartWithWindows->setChecked(Settings.StartWithWindows != 0);
    TrayStart->setChecked(Settings.TrayStart);
    MinToTray->setChecked(Settings.MinToTray);
    ShowDue->setChecked(Settings.ShowDue);
    OneInstance->setChecked(Settings.OneInstancePerSettingsLoc);
    ShowTimerWnd->setChecked(Settings.TimerWindowVisible);
    ShowSessions->setChecked(Settings.ShowSessions);
    // With the reminder off the edit keeps its "30", ready for when the user turns it on.
    if (Settings.ShowReminder != 0) {
        CBShowReminder->setChecked(true);
        ShowReminder->setText(ToQt(IntToStr(Settings.ShowReminder)));
    }
}

void TSettingsF::CBShowReminderClick() {
    ShowReminder->setEnabled(CBShowReminder->isChecked());
    // A reminder appears in the tray, so it needs the window to go there.
    if (CBShowReminder->isChecked())
        MinToTray->setChecked(true);
}

void TSettingsF::TrayStartClick() {
    if (TrayStart->isChecked())
        MinToTray->setChecked(true);
}

void TSettingsF::MinToTrayClick() {
    if (!MinToTray->isChecked()) {
        TrayStart->setChecked(false);
        CBShowReminder->setChecked(false);
    }
}

void TSettingsF::reject() {
    done(IDCANCEL);
}

void TSettingsF::RefuseInterval(QWidget* page, QLineEdit* edit, const AnsiString& message) {
    PageControl1->setCurrentWidget(page);
    edit->setFocus();
    MessageBox(message, Langs.Text("number.Error"), MB_OK | MB_ICONERROR);
}

void TSettingsF::OkButClick() {
    ViewsChanged = false;

    // Both intervals are checked before anything changes, so a refusal leaves every field,
    // file and the autostart entry as they were. Minutes become milliseconds of an int timer.
    AnsiString syncText = FromQt(SyncE->text());
    std::optional<long long> syncMinutes = ParseMinutes(syncText);
    if (!syncMinutes || *syncMinutes <= 0) {
        RefuseInterval(TabSave, SyncE, Langs.Text("number.Invalid") + " " + syncText);
        return;
    }
    if (*syncMinutes > MaxIntervalMinutes) {
        RefuseInterval(
            TabSave, SyncE,
            Format(Langs.Text("settings.MinutesRange"), {Trim(syncText), 1, MaxIntervalMinutes}));
        return;
    }
    // A reminder that is not a number at all turns the reminder off.
    int reminderMinutes = 0;
    if (CBShowReminder->isChecked()) {
        AnsiString reminderText = FromQt(ShowReminder->text());
        std::optional<long long> minutes = ParseMinutes(reminderText);
        if (minutes && (*minutes < 0 || *minutes > MaxIntervalMinutes)) {
            RefuseInterval(TabTray, ShowReminder,
                           Format(Langs.Text("settings.MinutesRange"),
                                  {Trim(reminderText), 0, MaxIntervalMinutes}));
            return;
        }
        reminderMinutes = minutes ? static_cast<int>(*minutes) : 0;
    }

    Settings.SyncInterval = static_cast<int32_t>(*syncMinutes * 60000);
    if (SyncTimer)
        SyncTimer->setInterval(Settings.SyncInterval);

    // Only a change touches the entry: one the user removed by hand stays removed. The field
    // follows the entry at once, so a later failure cannot leave it saying otherwise.
    const bool startAtLogin = StartWithWindows->isChecked();
    if (startAtLogin != (Settings.StartWithWindows != 0)) {
        if (startAtLogin)
            WriteAutostartEntry(ProgramPath);
        else
            RemoveAutostartEntry();
        Settings.StartWithWindows = startAtLogin ? 1 : 0;
    }

    // The pack's own abbreviation is stored: it is what selects the language at the next start.
    const AnsiString previousLanguage = Langs.CurrentAbbreviation();
    const int row = LanCombo->currentIndex();
    if (row >= 0 && row < Langs.LanguageCount()) {
        Langs.SelectLanguageAt(row);
        Settings.Language = Langs.AbbreviationAt(row);
        if (Settings.Language != previousLanguage)
            ViewsChanged = true;
    }

    Settings.TrayStart = TrayStart->isChecked();
    Settings.MinToTray = MinToTray->isChecked();
    Settings.ShowReminder = reminderMinutes;

    if (ShowDue->isChecked() != Settings.ShowDue ||
        ShowSessions->isChecked() != Settings.ShowSessions)
        ViewsChanged = true;
    Settings.ShowDue = ShowDue->isChecked();
    Settings.OneInstancePerSettingsLoc = OneInstance->isChecked();
    Settings.TimerWindowVisible = ShowTimerWnd->isChecked();
    Settings.ShowSessions = ShowSessions->isChecked();

    WriteDialogOptions(OptionsFilePath(), OptionsOf(Settings));

    done(IDOK);
}
