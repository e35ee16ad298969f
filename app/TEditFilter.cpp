/*
 * Builds the filter dialog and carries the document's filter through it: the constructor copies
 * mode and range into the radio group, the edits and the From and To members, and OkBClick writes
 * them back. In between, choices change dialog state only, and UpdateFilterText rewrites the
 * summary from that state. A mode change arrives at TimeTypeClick through the group's signal.
 * OkBClick stops unless ReadDates accepts the input, so a refused range leaves the document as it
 * was; after storing, it recalculates and then notifies the views.
 */
#include "app/TEditFilter.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/core/Text.h"
#include "platform/gui/ControlLayout.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/gui/AppText.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The mode the one-day task filter of the to-do list uses; the dialog offers no item for it.
constexpr uint8_t HighestKnownMode = 10;
// What an edit that holds no integer converts to.
constexpr int NotANumber = -10000;

QLabel* HeadLabel(QWidget* parent, const char* name, int x, int y, Qt::Alignment alignment) {
    auto* label = Named(new QLabel(parent), name);
    label->setGeometry(x, y, 41, 15);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLineEdit* NumberEdit(QWidget* parent, const char* name, int x, int y, int width) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setGeometry(x, y, width, 21);
    return edit;
}

} // namespace

TEditFilter::TEditFilter(QWidget* owner, HalvaneFile* document)
    : QDialog(owner), Document(document) {
    setObjectName("EditFilter");
    setProperty("HelpContext", HelpContext); // F1 opens this dialog's page
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(429, 311);

    FilterL = Named(new QLabel(this), "FilterL");
    FilterL->setGeometry(16, 8, 385, 33);
    FilterL->setWordWrap(true);
    // The text includes the document's category filter text, so it is shown literally; by default
    // a QLabel renders text that looks like markup as rich text.
    FilterL->setTextFormat(Qt::PlainText);
    RemoveB = Named(new QPushButton(this), "RemoveB");
    RemoveB->setGeometry(16, 48, 81, 25);
    // No button of this dialog answers Enter.
    RemoveB->setAutoDefault(false);

    GroupBox1 = Named(new QGroupBox(this), "GroupBox1");
    GroupBox1->setGeometry(16, 88, 409, 193);
    TimeType = Named(new QGroupBox(GroupBox1), "TimeType");
    TimeType->setGeometry(8, 16, 216, 121);
    TimeTypeGroup = new QButtonGroup(this);
    // Two columns of five, filled column by column.
    for (int index = 0; index < ModeCount; ++index) {
        // Item 7 falls in column 1, row 2, at x 6 + 104 = 110 and y 14 + 40 = 54. The index is
        // also the button's id in the group, so checkedId() can serve directly as the mode.
        auto* item = new QRadioButton(TimeType);
        item->setObjectName("TimeType" + QString::number(index));
        item->setGeometry(6 + (index / 5) * 104, 14 + (index % 5) * 20, 102, 19);
        TimeTypeGroup->addButton(item, index);
        TimeTypeItems.push_back(item);
    }

    CustomBox = Named(new QGroupBox(GroupBox1), "CustomBox");
    CustomBox->setGeometry(232, 16, 161, 121);
    YearL = HeadLabel(CustomBox, "YearL", 8, 16, Qt::AlignHCenter);
    MonthL = HeadLabel(CustomBox, "MonthL", 64, 16, Qt::AlignHCenter);
    DayL = HeadLabel(CustomBox, "DayL", 112, 16, Qt::AlignHCenter);
    FromL = HeadLabel(CustomBox, "FromL", 4, 32, Qt::AlignLeft);
    FromL->setFixedWidth(150);
    ToL = HeadLabel(CustomBox, "ToL", 4, 72, Qt::AlignLeft);
    ToL->setFixedWidth(150);
    // Created in reading order, which is also the order the numbers are checked in.
    FromYearE = NumberEdit(CustomBox, "FromYearE", 8, 48, 49);
    FromMonthE = NumberEdit(CustomBox, "FromMonthE", 64, 48, 41);
    FromDayE = NumberEdit(CustomBox, "FromDayE", 112, 48, 41);
    ToYearE = NumberEdit(CustomBox, "ToYearE", 8, 88, 49);
    ToMonthE = NumberEdit(CustomBox, "ToMonthE", 64, 88, 41);
    ToDayE = NumberEdit(CustomBox, "ToDayE", 112, 88, 41);

    // OK and Cancel lie inside the rectangle of GroupBox1, which reaches down to 88 + 193 = 281.
    // All three are children of the dialog and later siblings are stacked on top, so the buttons
    // must be made after the box.
    OkB = Named(new QPushButton(this), "OkB");
    OkB->setGeometry(64, 248, 75, 25);
    OkB->setText(Tx("Ok"));
    OkB->setAutoDefault(false);
    CancelB = Named(new QPushButton(this), "CancelB");
    CancelB->setGeometry(152, 248, 75, 25);
    CancelB->setAutoDefault(false);
    CatFilterInfo = Named(new QLabel(this), "CatFilterInfo");
    CatFilterInfo->setGeometry(16, 288, 409, 25);
    CatFilterInfo->setWordWrap(true);

    connect(OkB, &QPushButton::clicked, this, Guarded([this] { OkBClick(); }));
    connect(CancelB, &QPushButton::clicked, this, &TEditFilter::reject);
    connect(RemoveB, &QPushButton::clicked, this, Guarded([this] { RemoveBClick(); }));
    // Choosing an item toggles two buttons, the old one off and the new one on; reacting to the
    // second alone updates the summary once per change.
    connect(TimeTypeGroup, &QButtonGroup::idToggled, this, Guarded([this](int, bool checked) {
                if (checked)
                    TimeTypeClick();
            }));

    setWindowTitle(Tx("filter.Edit"));
    RemoveB->setText(Tx("filter.Remove"));
    GroupBox1->setTitle(Tx("filter.TimeFilter"));
    static const char* const ItemKeys[ModeCount] = {
        "filter.none", "filter.custom", "today",      "yesterday", "this_week",
        "last_week",   "this_month",    "last_month", "this_year", "last_year"};
    for (int index = 0; index < ModeCount; ++index)
        TimeTypeItems[static_cast<size_t>(index)]->setText(Tx(ItemKeys[index]));
    YearL->setText(Tx("year"));
    MonthL->setText(Tx("month"));
    DayL->setText(Tx("day"));
    FromL->setText(Tx("filter.BeginDate"));
    ToL->setText(Tx("filter.EndDate"));
    CancelB->setText(Tx("Cancel"));
    CatFilterInfo->setText(Tx("filter.InMainWindow"));

    // The flag, From and To must be set before an item is selected: that runs UpdateFilterText,
    // which reads them.
    ClearCategoryFilter = false;
    From = Document->FilterFrom;
    To = Document->FilterTo;
    AnsiString year, month, day;
    DateToEdits(From, year, month, day);
    FromYearE->setText(ToQt(year));
    FromMonthE->setText(ToQt(month));
    FromDayE->setText(ToQt(day));
    DateToEdits(To, year, month, day);
    ToYearE->setText(ToQt(year));
    ToMonthE->setText(ToQt(month));
    ToDayE->setText(ToQt(day));
    // A mode of 10 or more has no item, so -1 leaves the group unchecked and ChosenMode falls back
    // on the document's mode.
    SetTimeTypeIndex(Document->FilterMode < ModeCount ? Document->FilterMode : -1);
    // Selecting an item runs TimeTypeClick; no item (the to-do list's one-day mode) does not.
    TimeTypeClick();
}

int TEditFilter::TimeTypeIndex() const {
    return TimeTypeGroup->checkedId();
}

// Checking an item that was not checked yet runs TimeTypeClick through the group's signal.
// Unchecking runs nothing, since the handler ignores items that go off, so a caller passing -1 has
// to refresh the dialog itself.
void TEditFilter::SetTimeTypeIndex(int index) {
    if (index >= 0 && index < ModeCount) {
        TimeTypeItems[static_cast<size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; it must let go for a moment.
    TimeTypeGroup->setExclusive(false);
    for (QRadioButton* item : TimeTypeItems)
        item->setChecked(false);
    TimeTypeGroup->setExclusive(true);
}

// With nothing checked, a document mode of 10 gives 10, so OK keeps that filter; a mode of 12
// gives 0.
uint8_t TEditFilter::ChosenMode() const {
    const int index = TimeTypeIndex();
    if (index >= 0 && index < ModeCount)
        return static_cast<uint8_t>(index);
    // Storing the unchecked group's -1 would leave the document a mode it does not know.
    return Document->FilterMode <= HighestKnownMode ? Document->FilterMode : 0;
}

// Categories "A" and dates "B" give "A, B"; when one part is empty the comma goes too. The dates
// come from From and To, not from what is being typed. RemoveB is set before the empty text is
// replaced by the words for no filter, because afterwards the text is no longer empty.
void TEditFilter::UpdateFilterText() {
    const AnsiString dates = Document->GetDateFilterText(ChosenMode(), From, To, true);
    AnsiString text;
    if (ClearCategoryFilter) {
        text = dates;
    } else {
        text = Document->GetCategoryFilterText();
        if (!dates.empty())
            text = text.empty() ? dates : text + ", " + dates;
    }
    RemoveB->setEnabled(!text.empty());
    if (text.empty())
        text = AppLanguages.Text("filter.none");
    FilterL->setText(ToQt(AppLanguages.Text("filter.Filter") + ": " + text));
}

// Item 1 is the custom range, the one mode that needs the edits. Hiding the box also makes
// ReadDates skip them.
void TEditFilter::TimeTypeClick() {
    CustomBox->setVisible(TimeTypeIndex() == 1);
    UpdateFilterText();
}

// Only marks the removal; the categories themselves change in OkBClick. The explicit update is
// needed when item 0 was checked already, because then no toggle signal arrives to do it.
void TEditFilter::RemoveBClick() {
    ClearCategoryFilter = true;
    SetTimeTypeIndex(0);
    UpdateFilterText();
}

// Walks the child widgets depth first, in creation order, and ends at the first bad edit. A hidden
// widget is skipped with everything inside it. Labels and buttons go through the recursion too and
// pass, as they contain no edits.
bool TEditFilter::ValidateNumbers(QWidget* container, bool showErrors) {
    for (QObject* child : container->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        // The control's own visibility: a dialog not yet on the screen checks as it will show.
        if (!control || control->isHidden())
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            const AnsiString typed = FromQt(edit->text());
            if (StrToIntDef(typed, NotANumber) == NotANumber) {
                if (showErrors) {
                    edit->setFocus();
                    MessageBox(AppLanguages.Text("number.Invalid") + " " + typed,
                               AppLanguages.Text("number.Error"), MB_OK | MB_ICONERROR);
                }
                return false;
            }
        } else if (!ValidateNumbers(control, showErrors)) {
            return false;
        }
    }
    return true;
}

// While the custom box is hidden, From and To keep their values and the result is true. Integers
// are checked before dates, so a wrong edit can be pointed out by itself; 2023, 2, 30 passes the
// first check and fails as a date.
bool TEditFilter::ReadDates(bool showErrors) {
    if (CustomBox->isHidden())
        return true;
    if (!ValidateNumbers(this, showErrors))
        return false;
    auto number = [](const QLineEdit* edit) { return StrToIntDef(FromQt(edit->text()), 0); };
    TDateTime date = 0;
    bool valid = TryEncodeDate(number(FromYearE), number(FromMonthE), number(FromDayE), date);
    if (valid) {
        From = date;
        valid = TryEncodeDate(number(ToYearE), number(ToMonthE), number(ToDayE), date);
        if (valid)
            To = date;
    }
    if (!valid) {
        if (showErrors)
            MessageBox(AppLanguages.Text("date.Invalid"), AppLanguages.Text("date.Error"),
                       MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TEditFilter::OkBClick() {
    if (!ReadDates(true))
        return;
    if (ClearCategoryFilter) {
        // The old category is deselected before the root is selected: they may be the same object,
        // and the opposite order would leave the root unselected.
        for (CatSys* system : Document->CatSystems) {
            if (system->CurrentCategory)
                system->CurrentCategory->Selected = false;
            system->CurrentCategory = system->GetRoot();
            if (system->CurrentCategory)
                system->CurrentCategory->Selected = true;
        }
    }
    // The recalculation calls take no arguments, so the new filter must be in the document before
    // them. The views are told last, when both calculations are done.
    Document->FilterMode = ChosenMode();
    Document->FilterFrom = From;
    Document->FilterTo = To;
    Document->CalcFilterDays();
    Document->fullCalc();
    Document->Views.NotifyViews();
    done(IDOK);
}

void TEditFilter::reject() {
    done(IDCANCEL);
}
