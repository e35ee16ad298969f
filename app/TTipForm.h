#pragma once
// The tip of the day: one tip page at a time in a page view, a picture at the left, and below
// the choice to see tips at start, Next and Close. Made once, then shown and hidden; it stays
// above the main window without blocking it.
#include <QDialog>

class LxHtml;
class QCheckBox;
class QLabel;
class QPushButton;

class TTipForm : public QDialog {
    Q_OBJECT
public:
    explicit TTipForm(QWidget* owner);

    // Fills the texts and loads the current tip; the main window calls it right before showing.
    void ShowTip();

    void NextTipButtonClick();
    void ShowAtStartUpClick();
    // Ctrl+O on the Next button makes a tip due again at the next start.
    bool NextTipButtonKeyDown(int key, Qt::KeyboardModifiers shift);
    void CloseButtonClick();

    QWidget* DownPanel;
    QCheckBox* ShowAtStartUp;
    QPushButton* NextTipButton;
    QPushButton* CloseButton;
    QWidget* MainPanel;
    QWidget* Panel1;
    QLabel* Image1;
    LxHtml* Html;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    void ApplyTexts();
};
