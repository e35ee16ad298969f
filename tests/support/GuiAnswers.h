#pragma once
// Answers the program's message boxes, file dialogs and shell opens from a queue, so GUI tests
// never block on a dialog. A dialog that comes without a queued answer, or that is answered with
// a button it does not have, fails the running test and is declined (Cancel, No, no file).
//
//     GuiAnswers answers;
//     answers.Box(IDYES).SaveAs("/tmp/x.ppe");
//     window.SaveAsClick();
//     EXPECT_EQ(answers.Shown()[0].Text, "Save the changes?");
//
// While a GuiAnswers lives it answers everything; at its end every queued answer must have been
// used. The GUI test main installs one with an empty queue for the whole run.
#include "platform/gui/Dialogs.h"

#include <deque>
#include <vector>

class GuiAnswers : public DialogAnswerer {
public:
    GuiAnswers();
    ~GuiAnswers() override;
    GuiAnswers(const GuiAnswers&) = delete;
    GuiAnswers& operator=(const GuiAnswers&) = delete;

    // The next message box is answered with `result` (IDOK, IDCANCEL, IDYES, IDNO).
    GuiAnswers& Box(int result);
    // The next ShowMessage is acknowledged.
    GuiAnswers& Message();
    // The next open, save or folder dialog chooses `path`; the next print dialog prints into the
    // PDF file `path`.
    GuiAnswers& Choose(const AnsiString& path);
    // The next open, save, folder or print dialog is cancelled.
    GuiAnswers& CancelDialog();
    // The next shell open succeeds (or fails).
    GuiAnswers& Shell(bool succeeds = true);

    // Every request seen, answered or not, in order.
    const std::vector<DialogRequest>& Shown() const { return Requests; }
    // Queued answers not used yet.
    size_t Waiting() const { return Queue.size(); }

    DialogAnswer Answer(const DialogRequest& request) override;

private:
    enum class Expected { Box, Message, File, Shell };
    struct Queued {
        Expected Kind;
        DialogAnswer Reply;
    };

    std::deque<Queued> Queue;
    std::vector<DialogRequest> Requests;
    DialogAnswerer* Previous;
};

// "message box \"text\"", for failure messages.
AnsiString Describe(const DialogRequest& request);
