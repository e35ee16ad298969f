/*
 * Builds the home screen and reacts to its buttons: a fixed panel with framed, hand-painted areas,
 * a dotted frame for the due list, and a user bar that is laid out separately. The constructor
 * creates the widgets, connects the buttons and lets ApplyLanguage fill in the texts. Most clicks
 * just pass a view number to the main window. Choosing a user updates the main window and the
 * document and then calls RefreshInfo, which replaces the due list and the user caption. Whatever
 * changes a text or the visibility of the bar's controls must be followed by LayOutUserBar,
 * because their positions depend on the current widths.
 */
#include "app/TMain.h"

#include "app/TCatSysDialog.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "platform/gui/Colors.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "views/TColorButton.h"
#include "views/TDueCtrl.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

TMain* _Main = nullptr;

namespace {

// The colours of the home screen: the panel, and the buttons' face from bottom to top.
constexpr TColor PanelColor = 11979725;
constexpr TColor ButtonBackColor = 11326165;
constexpr TColor ButtonHoverColor = 15532030;

// A rounded frame drawn over what lies behind it: white inside, a black or dotted edge.
class RoundFrame : public QWidget {
public:
    RoundFrame(QWidget* parent, const QRect& bounds, bool dotted)
        : QWidget(parent), Dotted(dotted) {
        setGeometry(bounds);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(Qt::black, 1, Dotted ? Qt::DotLine : Qt::SolidLine));
        // An eighth of the shorter side, rounded down: 14 for an area of 246 x 112, 2 for a title
        // strip of 170 x 22.
        const int radius = std::min(width(), height()) / 8;
        // The half-pixel inset centres the 1 pixel pen on whole pixels; drawn on the widget's very
        // edge, half of the line would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

private:
    bool Dotted;
};

enum class Picture { Clock, Calendar, Chart, Folder };

// The 100 x 100 picture of one area of the home screen.
QPixmap AreaPicture(Picture kind) {
    QPixmap picture(100, 100);
    // A new pixmap has undefined contents. White also makes the picture blend into the white frame
    // it is placed on.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 110);
    painter.setPen(QPen(ink, 3));
    switch (kind) {
    case Picture::Clock:
        painter.setBrush(QColor(236, 242, 250));
        painter.drawEllipse(QPointF(50, 52), 38, 38);
        // Each mark is the same short line at twelve o'clock, turned around the centre by 30
        // degrees per hour: for hour 3 it is turned by 90 and runs from (82, 52) to (78, 52).
        // Without save and restore the shifts and turns would add up from one mark to the next.
        for (int hour = 0; hour < 12; ++hour) {
            painter.save();
            painter.translate(50, 52);
            painter.rotate(hour * 30.0);
            painter.drawLine(QPointF(0, -32), QPointF(0, -28));
            painter.restore();
        }
        painter.drawLine(QPointF(50, 52), QPointF(50, 28));
        painter.drawLine(QPointF(50, 52), QPointF(68, 60));
        break;
    case Picture::Calendar:
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(14, 20, 72, 66));
        painter.setBrush(QColor(190, 60, 50));
        painter.drawRect(QRectF(14, 20, 72, 16));
        painter.setPen(QPen(ink, 1.5));
        // The brush is still the red of the header strip, so the day cells are filled with it. The
        // last cell ends at (80, 78), inside the sheet's edge at 86.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 5; ++column)
                painter.drawRect(QRectF(20 + column * 13, 42 + row * 10, 8, 6));
        painter.setPen(QPen(ink, 3));
        painter.drawLine(QPointF(30, 12), QPointF(30, 26));
        painter.drawLine(QPointF(70, 12), QPointF(70, 26));
        break;
    case Picture::Chart: {
        painter.drawLine(QPointF(14, 86), QPointF(88, 86));
        painter.drawLine(QPointF(14, 86), QPointF(14, 14));
        const int heights[] = {30, 52, 40, 64};
        const QColor fills[] = {QColor(90, 140, 200), QColor(220, 150, 60), QColor(110, 170, 90),
                                QColor(190, 80, 80)};
        painter.setPen(QPen(ink, 1.5));
        // Pixel y grows downwards, so a bar starts at 84 minus its height: the second one runs
        // from 32 to 84. That leaves a gap above the axis at 86.
        for (int bar = 0; bar < 4; ++bar) {
            painter.setBrush(fills[bar]);
            painter.drawRect(QRectF(22 + bar * 16, 84 - heights[bar], 12, heights[bar]));
        }
        break;
    }
    case Picture::Folder: {
        QPainterPath folder;
        // The outline starts at the top left, with the tab reaching to x 40 before it slopes down
        // to the folder's edge; closing the path draws the left side.
        folder.moveTo(12, 30);
        folder.lineTo(40, 30);
        folder.lineTo(46, 38);
        folder.lineTo(88, 38);
        folder.lineTo(88, 82);
        folder.lineTo(12, 82);
        folder.closeSubpath();
        painter.setBrush(QColor(240, 200, 90));
        painter.drawPath(folder);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(24, 46, 30, 28));
        painter.setPen(QPen(ink, 1.5));
        for (int line = 0; line < 4; ++line)
            painter.drawLine(QPointF(28, 52 + line * 6), QPointF(50, 52 + line * 6));
        painter.setPen(QPen(ink, 3));
        painter.setBrush(QColor(120, 170, 220));
        painter.drawEllipse(QPointF(70, 62), 12, 12);
        break;
    }
    }
    return picture;
}

// One area: the frame, its picture and the title on a small frame above it.
QLabel* AddArea(QWidget* panel, const QRect& frame, Picture picture, const char* name) {
    // Siblings created later lie on top, so the order here is the stacking order: frame, picture,
    // title strip, title. The strip starts 18 pixels above the frame and is 22 high, so it
    // overlaps the frame's edge. The panel owns all four; only the title is returned, because its
    // text is set later by ApplyLanguage.
    new RoundFrame(panel, frame, false);
    auto* image = new QLabel(panel);
    image->setPixmap(AreaPicture(picture));
    image->setGeometry(frame.left() + 8, frame.top() + 6, 100, 100);
    new RoundFrame(panel, QRect(frame.left() + 4, frame.top() - 18, 170, 22), false);
    auto* title = new QLabel(panel);
    title->setObjectName(name);
    title->setGeometry(frame.left() + 12, frame.top() - 15, 156, 16);
    title->setFont(MakeFont("Arial", 9, true));
    title->setAutoFillBackground(true);
    QPalette colours = title->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    title->setPalette(colours);
    return title;
}

TColorButton* AddButton(QWidget* panel, const char* name, const QRect& bounds) {
    auto* button = new TColorButton(panel);
    button->setObjectName(name);
    button->setGeometry(bounds);
    button->SetBackColor(ButtonBackColor);
    button->SetHoverColor(ButtonHoverColor);
    return button;
}

} // namespace

TMain::TMain(TQNT* owner) : QWidget(owner, Qt::Window), Window(owner) {
    setObjectName("Main");
    resize(583, 583);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 0, 526, 397);
    Panel1->setFixedSize(526, 397);
    // A plain child widget does not paint its own background, so without this the panel colour set
    // below would not show.
    Panel1->setAutoFillBackground(true);
    QPalette colours = Panel1->palette();
    colours.setColor(QPalette::Window, ColorToQColor(PanelColor));
    Panel1->setPalette(colours);

    Label3 = AddArea(Panel1, QRect(4, 26, 246, 112), Picture::Clock, "Label3");
    Label1 = AddArea(Panel1, QRect(256, 26, 266, 112), Picture::Calendar, "Label1");
    Label4 = AddArea(Panel1, QRect(4, 168, 246, 130), Picture::Chart, "Label4");
    Label6 = AddArea(Panel1, QRect(256, 168, 266, 130), Picture::Folder, "Label6");

    // Made in the order of the keyboard's tab stops.
    TimeRecording = AddButton(Panel1, "TimeRecording", QRect(116, 43, 125, 33));
    TimeEntry = AddButton(Panel1, "TimeEntry", QRect(116, 91, 125, 33));
    TodoList = AddButton(Panel1, "TodoList", QRect(394, 43, 105, 33));
    Calendar = AddButton(Panel1, "Calendar", QRect(394, 91, 105, 33));
    SessionList = AddButton(Panel1, "SessionList", QRect(122, 181, 105, 25));
    TimeSheets = AddButton(Panel1, "TimeSheets", QRect(122, 209, 105, 25));
    Activity = AddButton(Panel1, "Activity", QRect(122, 237, 105, 25));
    Statistics = AddButton(Panel1, "Statistics", QRect(122, 265, 105, 25));
    FilesButton = AddButton(Panel1, "FilesButton", QRect(368, 225, 145, 33));
    FilesButton->SetForeColor(clBlack);

    // Only a border: RefreshInfo places the due list over it, 10 pixels in from the sides and 6
    // from the top and bottom.
    Shape6 = new RoundFrame(Panel1, QRect(2, 308, 521, 86), true);
    Shape6->setObjectName("Shape6");

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(0, 400, 583, 32);
    MainSubPanel = new QWidget(Panel2);
    MainSubPanel->setObjectName("MainSubPanel");
    MainSubPanel->setGeometry(583 - 256, 0, 256, 30);
    UserCap = new QLabel(MainSubPanel);
    UserCap->setObjectName("UserCap");
    UserCap->move(4, 7);
    SelectUser = new QPushButton(MainSubPanel);
    SelectUser->setObjectName("SelectUser");
    SelectUser->setGeometry(100, 4, 77, 22);
    ToAdmin = new QPushButton(MainSubPanel);
    ToAdmin->setObjectName("ToAdmin");
    ToAdmin->setGeometry(180, 4, 73, 22);
    QPalette caption = UserCap->palette();
    caption.setColor(QPalette::WindowText, Qt::black);
    UserCap->setPalette(caption);

    const std::pair<QPushButton*, void (TMain::*)()> handlers[] = {
        {TimeRecording, &TMain::TimeRecordingClick}, {TimeEntry, &TMain::TimeEntryClick},
        {TodoList, &TMain::TodoListClick},           {Calendar, &TMain::CalendarClick},
        {SessionList, &TMain::SessionListClick},     {TimeSheets, &TMain::TimeSheetsClick},
        {Activity, &TMain::ActivityClick},           {Statistics, &TMain::StatisticsClick},
        {FilesButton, &TMain::FilesButtonClick},     {ToAdmin, &TMain::ToAdminClick},
        {SelectUser, &TMain::SelectUserClick}};
    // The member pointer is copied into the lambda under a new name, since the lambda is called
    // long after the loop variables are gone.
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this,
                Guarded([this, call = handler] { (this->*call)(); }));

    // Comes last because it writes to the labels and buttons made above and then measures the user
    // bar.
    ApplyLanguage();
}

// Clears the global pointer only if it still refers to this instance, so that a newer one stays
// registered.
TMain::~TMain() {
    if (_Main == this)
        _Main = nullptr;
}

// Can run again at any time to switch the texts. UserCap and the due list are not in the table;
// RefreshInfo renews those. The user bar is laid out again because the new button texts may need
// more room.
void TMain::ApplyLanguage() {
    const std::pair<QWidget*, const char*> texts[] = {
        {Label3, "main.timesp"},        {TimeRecording, "main.timerec"},
        {TimeEntry, "main.mane"},       {TodoList, "main.todo"},
        {Calendar, "main.cal"},         {Label4, "main.info"},
        {SessionList, "main.sessions"}, {TimeSheets, "main.timesheets"},
        {Activity, "main.act"},         {Statistics, "main.stat"},
        {FilesButton, "main.files"},    {Label6, "main.projdata"},
        {Label1, "main.planning"},      {ToAdmin, "main.ToAdmin"},
        {SelectUser, "main.SelUser"}};
    for (const auto& [control, key] : texts) {
        const QString text = ToQt(AppLanguages.Text(key));
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else if (auto* button = qobject_cast<QPushButton*>(control))
            button->setText(text);
    }
    LayOutUserBar();
}

QWidget* TMain::FocusControl() {
    return TimeRecording;
}

// The numbers in these handlers are the main window's view numbers. They do not follow the order
// of the buttons, so a new button needs its number from GoToView, not the next free one here.
void TMain::TimeRecordingClick() {
    Window->GoToView(1);
}

void TMain::TimeEntryClick() {
    Window->GoToView(4);
}

void TMain::TodoListClick() {
    Window->GoToView(7);
}

void TMain::CalendarClick() {
    Window->GoToView(6);
}

void TMain::SessionListClick() {
    Window->GoToView(11);
}

void TMain::TimeSheetsClick() {
    Window->GoToView(9);
}

void TMain::ActivityClick() {
    Window->GoToView(12);
}

void TMain::StatisticsClick() {
    Window->GoToView(5);
}

void TMain::FilesButtonClick() {
    Window->GoToView(10);
}

void TMain::ToAdminClick() {
    Window->GoToView(0);
}

void TMain::SelectUserClick() {
    HalvaneFile& document = Window->Document;
    const int32_t users = document.GetUsersCatSysIndex();
    if (users < 0)
        return;
    CatSys* system = document.CatSystems[static_cast<size_t>(users)];
    // Null when no user is chosen; the selection dialog then starts at the root of the users'
    // category system.
    Category* current = Window->GetChosenUser();
    Category* chosen =
        ChooseCategory(current ? current : system->GetRoot(),
                       AppLanguages.Text("main.pleaseSelect"), AppLanguages.Text("main.select"));
    if (!chosen || chosen == current)
        return;
    // The category and its Gid are stored together and have to name the same user. RefreshInfo
    // below reads the chosen user back from the main window, so it must come after this.
    Window->SetChosenUser(chosen);
    Window->ChosenUserGid = chosen->Gid;
    document.SelectUser(chosen);
    // The filter may have been the same already, and then no change reaches the views.
    RefreshInfo();
}

void TMain::ShowUserControls() {
    // The user bar sits on the main window's title bar: its caption takes that bar's colours.
    QPalette caption = UserCap->palette();
    caption.setColor(QPalette::WindowText,
                     Window->ViewPanel->palette().color(QPalette::WindowText));
    UserCap->setPalette(caption);
    // Without a category system for users, the caption and the selection button disappear and only
    // ToAdmin remains. This has to happen before RefreshInfo, whose layout step gives hidden
    // controls no width.
    const bool withUsers = Window->Document.GetUsersCatSysIndex() >= 0;
    UserCap->setVisible(withUsers);
    SelectUser->setVisible(withUsers);
    RefreshInfo();
}

// Makes a new due list each time instead of updating the old one. A list without lines is deleted
// at once, which leaves InfoBox null and the dotted frame empty. A child added to a panel already
// on the screen stays hidden until show() is called, hence the explicit call.
void TMain::RefreshInfo() {
    ClearInfo();
    auto* box = new TDueCtrl(Panel1, &Window->Document, Window->Images);
    box->setObjectName("InfoBox");
    box->SetColors(clWhite, clWhite, clBlack);
    box->setGeometry(Shape6->x() + 10, Shape6->y() + 6, Shape6->width() - 20,
                     Shape6->height() - 12);
    box->Rebuild();
    if (box->LineCount() > 0) {
        box->show();
        InfoBox = box;
    } else {
        delete box;
    }

    Category* user = Window->GetChosenUser();
    // The root of the category system has no parent and counts as no user chosen.
    if (user && user->HasParent())
        UserCap->setText(ToQt(AppLanguages.Text("main.user") + ": " + user->GetName()));
    else
        UserCap->setText(ToQt(AppLanguages.Text("main.nouser")));
    LayOutUserBar();
}

void TMain::ClearInfo() {
    if (!InfoBox)
        return;
    // Deleted once control is back in the event loop: a click on one of its rows may be what
    // led here.
    InfoBox->hide();
    // The pointer is reset right after this, so another call before the deletion happens returns
    // early and RefreshInfo can store a new box.
    InfoBox->deleteLater();
    InfoBox = nullptr;
}

// Places caption, SelectUser and ToAdmin from left to right. With a caption of 60 and buttons of
// 77 and 73, SelectUser starts at 68, ToAdmin at 153, and the panel is 228 wide; with caption and
// SelectUser hidden, ToAdmin starts at 8 in a panel of 91. Visibility is asked relative to the
// panel, because isVisible() is false for everything until the window is shown. Buttons grow to
// fit their text but are not made narrower again.
void TMain::LayOutUserBar() {
    UserCap->adjustSize();
    const int captionWidth = UserCap->isVisibleTo(MainSubPanel) ? UserCap->width() : 0;
    for (QPushButton* button : {SelectUser, ToAdmin})
        button->resize(std::max(button->width(), button->sizeHint().width()), button->height());
    const int selectWidth = SelectUser->isVisibleTo(MainSubPanel) ? SelectUser->width() : 0;
    MainSubPanel->resize(selectWidth + ToAdmin->width() + captionWidth + 18,
                         MainSubPanel->height());
    SelectUser->move(captionWidth + 8, SelectUser->y());
    ToAdmin->move(selectWidth ? SelectUser->x() + selectWidth + 8 : captionWidth + 8, ToAdmin->y());
    // Keeps the panel at the right end of whichever widget is its parent now: a bar of 583 and a
    // panel of 228 give x 355. In a bar that is too narrow it starts at 0, so the right end is cut
    // off and not the caption.
    if (QWidget* bar = MainSubPanel->parentWidget())
        MainSubPanel->move(std::max(bar->width() - MainSubPanel->width(), 0), 0);
}
