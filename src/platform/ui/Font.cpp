#include "platform/ui/Font.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace tolvane::ui {

namespace {

struct StandIn {
    const char* name;
    const char* family;
};

// Liberation Mono, Sans and Serif share the advance widths of Courier New, Arial and
// Times New Roman. "MS Sans Serif" (and its later outline cut) has Arial's proportions, and
// Tahoma sits close to them, so both take Liberation Sans. Symbol's Greek and mathematical
// signs come from URW's Standard Symbols PS, drawn to Symbol's metrics.
constexpr StandIn kStandIns[] = {
    {"Courier New", "Liberation Mono"},   {"Courier", "Liberation Mono"},
    {"Arial", "Liberation Sans"},         {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"}, {"Microsoft Sans Serif", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},        {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},        {"Symbol", "Standard Symbols PS"},
};

constexpr double kDesignDpi = 96.0;

}  // namespace

std::string installedFamily(const std::string& designName) {
    const QString name = QString::fromStdString(designName).trimmed();
    for (const StandIn& s : kStandIns)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) return s.family;
    return designName;
}

QFont toQFont(const FontSpec& f) {
    QFont q;
    const QString family = QString::fromStdString(installedFamily(f.Name));
    // The design name stays behind the stand-in, so a machine that has the original face
    // and not the stand-in still finds it.
    const QString original = QString::fromStdString(f.Name);
    q.setFamilies(family == original ? QStringList{family} : QStringList{family, original});
    const double points = f.Size > 0 ? f.Size : 8.25;
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(points * kDesignDpi / 72.0))));
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.Strikethrough);
    return q;
}

}  // namespace tolvane::ui
