#pragma once
// A form whose main panel the main window shows inside itself: the home screen in view 2, the
// start-up form in view 30. The window borrows the panels while the view is shown and gives them
// back to the form when the view is left or the window closes.
class Category;
class QWidget;

class HostedForm {
public:
    virtual ~HostedForm() = default;

    // The panel shown in the middle of the window's client area.
    virtual QWidget* MainPanel() = 0;
    // A panel shown in the window's title bar instead of the navigation buttons; null for none.
    virtual QWidget* TitlePanel() { return nullptr; }
    // The control that takes the focus when the view is shown; null for none.
    virtual QWidget* FocusControl() { return nullptr; }
    // Called before the panels are borrowed, with the user chosen on the home screen (or null).
    virtual void PrepareForUser(Category*) {}
    // The document changed while the panels are shown.
    virtual void RefreshInfo() {}
    // The view is being left: what was built for the shown user goes.
    virtual void ClearInfo() {}
};
