#pragma once
// The start-up form: a welcome panel with three large buttons (open an example project, set up
// a new project, open an existing one) that the main window's start-up view shows inside
// itself. The form itself is never shown. Each button records which view follows the start-up
// view and opens or creates a project.
#include "app/HostedForm.h"

#include <QWidget>

class QLabel;
class TColorButton;
class TQNT;

class TStartUpF : public QWidget, public HostedForm {
    Q_OBJECT
public:
    explicit TStartUpF(TQNT* window);

    QWidget* MainPanel() override { return Panel1; }
    QWidget* FocusControl() override;
    // Puts the texts of the selected language on the panel.
    void ApplyLanguage();

    void OpenExampleClick();
    void SetupNewClick();
    void OpenExistingClick();

    QWidget* Panel1;
    QLabel *Label5, *Label4, *Label3, *Label2, *Label1;
    TColorButton *OpenExample, *SetupNew, *OpenExisting;

private:
    // Places the texts and the buttons, the explanations beside their buttons.
    void ArrangeControls();

    TQNT* Window;
};
