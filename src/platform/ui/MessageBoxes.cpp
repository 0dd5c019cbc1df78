#include "platform/ui/MessageBoxes.h"

#include <QMessageBox>
#include <cstdio>

namespace tolvane::platform {

MsgAnswer QtMessageBoxes::show(const std::string& text, const std::string& title,
                               MsgButtons buttons, MsgIcon icon) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    switch (icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (buttons) {
        case MsgButtons::OK:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OKCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // What the box says also goes to standard error, for whoever watches the program from
    // outside (a log, a terminal, a script) while the box waits for its answer.
    std::fprintf(stderr, "message box \"%s\": %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        case QMessageBox::Ok:
            return MsgAnswer::OK;
        default:
            // Closed without a button: the escape answer of the box.
            if (buttons == MsgButtons::YesNo) return MsgAnswer::No;
            return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Cancel;
    }
}

}  // namespace tolvane::platform
