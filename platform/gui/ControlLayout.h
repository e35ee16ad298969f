#pragma once
// What every control of ours carries besides what Qt gives it: a free integer `Tag` for the
// owner's use, the alignment that says how the control fills its parent, and a name given as it
// is made.
class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

int ControlTag(const QWidget* control);
void SetControlTag(QWidget* control, int tag);
TAlign ControlAlign(const QWidget* control);
void SetControlAlign(QWidget* control, TAlign align);

// Gives `control` its object name and hands it back, so that a control is made and named in one
// expression.
template <class Control> Control* Named(Control* control, const char* name) {
    control->setObjectName(name);
    return control;
}
