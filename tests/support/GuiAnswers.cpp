/*
 * Plays the user at the program's dialogs. The builder calls queue answers, each tagged with the
 * kind of dialog it fits, and Answer compares the front of the queue with the incoming request. A
 * request that does not fit is reported as a test failure and declined, so the program goes on.
 * The constructor swaps this object in as answerer and the destructor puts the previous one back,
 * so nested objects must end in reverse order.
 */
#include "tests/support/GuiAnswers.h"

#include <gtest/gtest.h>

namespace {

const char* KindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::MessageBox:
        return "message box";
    case DialogKind::ShowMessage:
        return "message";
    case DialogKind::OpenFile:
        return "open dialog";
    case DialogKind::SaveFile:
        return "save dialog";
    case DialogKind::BrowseFolder:
        return "folder dialog";
    case DialogKind::ShellOpen:
        return "shell open";
    case DialogKind::Print:
        return "print dialog";
    }
    return "dialog";
}

// What a declined request answers: the way out the user would take.
DialogAnswer Declined(const DialogRequest& request) {
    // For a message box the order is Cancel, No, OK: a box with only Yes and No gets IDNO.
    DialogAnswer answer;
    if (request.Kind == DialogKind::MessageBox)
        answer.Result = MessageBoxOffers(request.Flags, IDCANCEL) ? IDCANCEL
                        : MessageBoxOffers(request.Flags, IDNO)   ? IDNO
                                                                  : IDOK;
    if (request.Kind == DialogKind::ShowMessage)
        answer.Result = IDOK;
    return answer;
}

} // namespace

AnsiString Describe(const DialogRequest& request) {
    AnsiString text = KindName(request.Kind);
    if (!request.Caption.empty())
        text += " [" + request.Caption + "]";
    if (!request.Text.empty())
        text += " \"" + request.Text + "\"";
    return text;
}

GuiAnswers::GuiAnswers() : Previous(SetDialogAnswerer(this)) {}

GuiAnswers::~GuiAnswers() {
    SetDialogAnswerer(Previous);
    if (!Queue.empty())
        ADD_FAILURE() << Queue.size() << " queued dialog answer(s) were never asked for";
}

GuiAnswers& GuiAnswers::Box(int result) {
    Queue.push_back({Expected::Box, {result, {}}});
    return *this;
}

GuiAnswers& GuiAnswers::Message() {
    Queue.push_back({Expected::Message, {IDOK, {}}});
    return *this;
}

GuiAnswers& GuiAnswers::Choose(const AnsiString& path) {
    Queue.push_back({Expected::File, {IDOK, path}});
    return *this;
}

GuiAnswers& GuiAnswers::CancelDialog() {
    // Carries the same kind as Choose, so it fits an open, save, folder or print request alike.
    Queue.push_back({Expected::File, {0, {}}});
    return *this;
}

GuiAnswers& GuiAnswers::Shell(bool succeeds) {
    Queue.push_back({Expected::Shell, {succeeds ? 1 : 0, {}}});
    return *this;
}

DialogAnswer GuiAnswers::Answer(const DialogRequest& request) {
    // Recorded before any check, so Shown() also lists requests that were unexpected or declined.
    Requests.push_back(request);
    // Open, save, folder and print dialogs share this kind and fall to the default case below.
    Expected wanted = Expected::File;
    switch (request.Kind) {
    case DialogKind::MessageBox:
        wanted = Expected::Box;
        break;
    case DialogKind::ShowMessage:
        wanted = Expected::Message;
        break;
    case DialogKind::ShellOpen:
        wanted = Expected::Shell;
        break;
    default:
        break;
    }
    if (Queue.empty()) {
        ADD_FAILURE() << "unexpected " << Describe(request);
        return Declined(request);
    }
    // Only looked at, not yet removed: an answer of the wrong kind stays at the front for a later
    // dialog, and counts as unused if none comes.
    Queued next = Queue.front();
    if (next.Kind != wanted) {
        ADD_FAILURE() << "the queued answer is for another kind of dialog than "
                      << Describe(request);
        return Declined(request);
    }
    // Removed before the button check, so an answer naming a button the box lacks is used up all
    // the same.
    Queue.pop_front();
    if (wanted == Expected::Box && !MessageBoxOffers(request.Flags, next.Reply.Result)) {
        ADD_FAILURE() << "answer " << next.Reply.Result << " is not a button of "
                      << Describe(request);
        return Declined(request);
    }
    return next.Reply;
}
