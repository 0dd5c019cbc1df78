#include "platform/component/OleColorQt.h"

namespace tolvane::platform::component {

QColor ColorFromOle(OleColor c, const QPalette& p) {
    if (!IsSystemColor(c)) return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    switch (c & 0xFF) {
        case 1:
            return p.color(QPalette::Window);  // desktop
        case 2:
            return p.color(QPalette::Highlight);  // active title bar
        case 3:
            return p.color(QPalette::Mid);  // inactive title bar
        case 4:
            return p.color(QPalette::Window);  // menu bar
        case 5:
            return p.color(QPalette::Base);  // window background
        case 6:
            return p.color(QPalette::Shadow);  // window frame
        case 7:
            return p.color(QPalette::WindowText);  // menu text
        case 8:
            return p.color(QPalette::Text);  // window text
        case 9:
            return p.color(QPalette::HighlightedText);  // title bar text
        case 12:
            return p.color(QPalette::Mid);  // application workspace
        case 13:
            return p.color(QPalette::Highlight);  // selected item
        case 14:
            return p.color(QPalette::HighlightedText);  // selected text
        case 16:
            return p.color(QPalette::Dark);  // button shadow
        case 17:
            return p.color(QPalette::Disabled, QPalette::Text);  // grey text
        case 18:
            return p.color(QPalette::ButtonText);  // button text
        case 19:
            return p.color(QPalette::WindowText);  // inactive title text
        case 20:
            return p.color(QPalette::Light);  // button highlight
        case 21:
            return p.color(QPalette::Shadow);  // dark 3-D shadow
        case 22:
            return p.color(QPalette::Midlight);  // 3-D light
        case 23:
            return p.color(QPalette::ToolTipText);  // tool tip text
        case 24:
            return p.color(QPalette::ToolTipBase);  // tool tip background
        default:
            return p.color(QPalette::Button);  // button face and the rest
    }
}

}  // namespace tolvane::platform::component
