// main() of the GUI test programs: one application object on the offscreen platform for all
// tests, with every dialog answered from a queue (an unexpected one fails its test).
#include "platform/gui/TApplication.h"
#include "tests/support/GuiAnswers.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    GuiAnswers noDialogExpected;
    return RUN_ALL_TESTS();
}
