#pragma once
// Message boxes: a question with Yes and No, an OK box with an icon and a title. The real
// ones are modal dialogs during which the event loop keeps running (timers tick); the
// scripted one answers from a queue and records every box it was asked to show.
#include <deque>
#include <string>
#include <vector>

namespace tolvane::platform {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgAnswer { OK, Cancel, Yes, No };

struct MessageBoxRecord {
    std::string text;
    std::string title;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    MsgAnswer answer = MsgAnswer::OK;  // what the box returned
};

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Shows a box and waits for the answer.
    virtual MsgAnswer show(const std::string& text, const std::string& title, MsgButtons buttons,
                           MsgIcon icon) = 0;

    // A question with Yes and No; true for Yes.
    bool askYesNo(const std::string& text, const std::string& title,
                  MsgIcon icon = MsgIcon::Question) {
        return show(text, title, MsgButtons::YesNo, icon) == MsgAnswer::Yes;
    }
    // An OK box.
    void tell(const std::string& text, const std::string& title,
              MsgIcon icon = MsgIcon::Information) {
        show(text, title, MsgButtons::OK, icon);
    }
};

// Modal Qt dialogs (QMessageBox::exec): Qt's loop runs meanwhile, so timers keep ticking.
class QtMessageBoxes : public MessageBoxes {
  public:
    MsgAnswer show(const std::string& text, const std::string& title, MsgButtons buttons,
                   MsgIcon icon) override;
};

}  // namespace tolvane::platform
