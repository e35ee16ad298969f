#pragma once
// A small scrolling panel of clickable text lines: the session that is running and the open
// to-dos due today or overdue. A click on a line takes the user to the matching view of the
// main window. The main window rebuilds it after every document change and every resize.
#include "platform/core/AnsiString.h"
#include "platform/gui/Colors.h"

#include <QScrollArea>

#include <functional>
#include <vector>

class HalvaneFile;
class Plan;
class QLabel;
class TImageList;

class TDueCtrl : public QScrollArea {
    Q_OBJECT
public:
    // `images` gives the pictures of the lines (may be null: then none are shown).
    TDueCtrl(QWidget* owner, HalvaneFile* document, TImageList* images = nullptr);
    ~TDueCtrl() override;

    // Appends one line: `text` (shown as it is, "&" included), word-wrapped to the control's
    // width, with picture `imageIndex` (-1: none) in front. Only the text reacts to a click.
    void AddLine(const AnsiString& text, int imageIndex, TColor panelColor, TColor fontColor,
                 Plan* tag, std::function<void()> onClick);
    // Removes every line. A line whose click is being handled when the list is cleared goes
    // away only after its click has been handled.
    void Clear();
    // All lines again from the document: the running session, then the open to-dos due today or
    // earlier, earliest first. The task list's own order is left as it is.
    void Rebuild();

    // The line texts, first to last.
    std::vector<AnsiString> LineTexts() const;
    // The clickable text of line `index`.
    QLabel* LineLabel(int index) const;
    // The to-do of line `index` (null for the running session's line).
    Plan* LineTag(int index) const;
    int LineCount() const { return int(Lines.size()); }

    // The colours of the list and of its lines (the home screen shows white lines on white).
    void SetColors(TColor background, TColor lineColor, TColor lineTextColor);

    // Where the next line goes; 0 when empty.
    int NextTop = 0;
    HalvaneFile* Document;
    TImageList* Images;

private:
    struct Line {
        QWidget* Panel;
        QLabel* Label;
        Plan* Tag;
    };
    // The text of a to-do due `late` days ago.
    static AnsiString DueText(const Plan* task, int late);

    QWidget* Content;
    std::vector<Line> Lines;
    TColor LineColor = clBtnFace;
    TColor LineTextColor = clBtnText;
};
