/*
 * Answers a message box at once, without a user, and records the box together with the answer
 * given.
 */
#include "platform/ui/ScriptedMessageBoxes.h"

namespace tolvane::platform {

namespace {
bool offers(MsgButtons buttons, MsgAnswer a) {
    switch (buttons) {
        case MsgButtons::OK:
            return a == MsgAnswer::OK;
        case MsgButtons::OKCancel:
            return a == MsgAnswer::OK || a == MsgAnswer::Cancel;
        case MsgButtons::YesNo:
            return a == MsgAnswer::Yes || a == MsgAnswer::No;
        case MsgButtons::YesNoCancel:
            // OK is the one answer this box lacks.
            return a != MsgAnswer::OK;
    }
    return false;
}

MsgAnswer firstButton(MsgButtons buttons) {
    return buttons == MsgButtons::OK || buttons == MsgButtons::OKCancel ? MsgAnswer::OK
                                                                        : MsgAnswer::Yes;
}
}  // namespace

MsgAnswer ScriptedMessageBoxes::show(const std::string& text, const std::string& title,
                                     MsgButtons buttons, MsgIcon icon) {
    // The fallback is chosen first: with the default OK, a Yes/No box gets Yes.
    MsgAnswer answer = offers(buttons, default_) ? default_ : firstButton(buttons);
    if (!answers_.empty()) {
        // A queued answer replaces it as it stands, whether or not the box offers that button.
        answer = answers_.front();
        answers_.pop_front();
    }
    shown_.push_back(MessageBoxRecord{text, title, buttons, icon, answer});
    return answer;
}

}  // namespace tolvane::platform
