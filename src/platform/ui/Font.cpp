#include "platform/ui/Font.h"

#include <QFont>

namespace tolvane::ui {

QFont toQFont(const FontSpec& f) {
    QFont q(QString::fromStdString(f.Name));
    q.setPointSizeF(f.Size > 0 ? f.Size : 8.25);
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.Strikethrough);
    return q;
}

}  // namespace tolvane::ui
