/*
 * Checks that an exception leaving a message handler or a Guarded click handler ends in an error
 * box while the program keeps running, and that Application->MessageBox can be answered in the
 * same way. GuiAnswers is given its answers before the code under test runs and keeps the text,
 * caption and flags of the boxes shown, in order. Posted messages reach the window only in
 * ProcessMessages, so their boxes come before those of the clicks.
 */
#include "platform/gui/TApplication.h"
#include "platform/core/Exception.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMessageWindow.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(TApplication, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
    ASSERT_NE(Application, nullptr);
    Application->SetTitle("Zorvik");
    GuiMessageWindow window;
    window.OnMessage = [](const PostedMessageEvent& message) -> LRESULT {
        // WParam picks the outcome: 1 throws with a text, 2 throws without one, and 3 returns
        // normally to prove that delivery goes on.
        if (message.WParam == 1)
            throw EFileError("Cannot write to \"a.ppe\": No space left on device.");
        if (message.WParam == 2)
            throw Exception(); // internal failures carry no text
        return 0;
    };
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked,
                     Guarded([] { throw std::runtime_error("button handler failed"); }));

    GuiAnswers answers;
    // One answer for each expected box: two from the messages that throw and two from the clicks.
    // The third message shows none.
    answers.Box(IDOK).Box(IDOK).Box(IDOK).Box(IDOK);
    PostMessage(&window, WM_USER + 3, 1, 0);
    PostMessage(&window, WM_USER + 3, 2, 0);
    PostMessage(&window, WM_USER + 3, 3, 0);
    Application->ProcessMessages();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton); // the button still works after its failure

    EXPECT_EQ(window.Received.size(), 3u) << "the messages after a failure still arrive";
    ASSERT_EQ(answers.Shown().size(), 4u);
    EXPECT_EQ(answers.Shown()[0].Text, "Cannot write to \"a.ppe\": No space left on device.");
    EXPECT_EQ(answers.Shown()[0].Caption, "Zorvik");
    // An error box offers only OK, as there is nothing to choose after a failure.
    EXPECT_EQ(answers.Shown()[0].Flags, MB_OK | MB_ICONERROR);
    EXPECT_NE(answers.Shown()[1].Text, "") << "an empty message still tells the user something";
    EXPECT_EQ(answers.Shown()[2].Text, "button handler failed");
    EXPECT_EQ(answers.Shown()[3].Text, "button handler failed");
}

TEST(TApplication, MessageBoxGoesThroughTheSameSeam) {
    GuiAnswers answers;
    answers.Box(IDNO);
    // The result is the queued IDNO, so the answer travels back through MessageBox to its caller.
    EXPECT_EQ(Application->MessageBox("Merge the backup?", "Backup", MB_YESNO | MB_ICONQUESTION),
              IDNO);
    EXPECT_EQ(answers.Shown().at(0).Caption, "Backup");
}
