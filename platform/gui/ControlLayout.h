#pragma once
// Two properties every control of ours carries and Qt widgets lack: a free integer `Tag`
// for the owner's use, and the alignment that says how the control fills its parent.
class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

int ControlTag(const QWidget* control);
void SetControlTag(QWidget* control, int tag);
TAlign ControlAlign(const QWidget* control);
void SetControlAlign(QWidget* control, TAlign align);
