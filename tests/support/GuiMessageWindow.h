#pragma once
// A window that records the posted and sent messages it receives, as "message wParam lParam".
#include "platform/gui/WindowMessages.h"

#include <functional>
#include <string>
#include <vector>

class GuiMessageWindow : public QWidget {
public:
    std::vector<std::string> Received;
    // Called for every message after it is recorded; its result answers SendMessage.
    std::function<LRESULT(const PostedMessageEvent&)> OnMessage;

protected:
    bool event(QEvent* event) override;
};

std::string Describe(const PostedMessageEvent& message);
