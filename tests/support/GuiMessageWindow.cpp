/*
 * Turns each posted or sent message into a line of text before the handler runs, and leaves other
 * events to QWidget.
 */
#include "tests/support/GuiMessageWindow.h"

std::string Describe(const PostedMessageEvent& message) {
    return std::to_string(message.Message) + " " + std::to_string(message.WParam) + " " +
           std::to_string(message.LParam);
}

bool GuiMessageWindow::event(QEvent* event) {
    if (PostedMessageEvent* message = AsPostedMessage(event)) {
        Received.push_back(Describe(*message));
        // Without a handler the event's Result stays as it arrived.
        if (OnMessage)
            message->Result = OnMessage(*message);
        return true;
    }
    return QWidget::event(event);
}
