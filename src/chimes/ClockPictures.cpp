/*
 * Loads pictures from the program's Qt resources by name, turning an image that fails to load into
 * an empty picture instead of an error.
 */
#include "chimes/ClockPictures.h"

#include <QImage>
#include <QString>

namespace tolvane::chimes {

ui::StdPicture clockPicture(const std::string& name) {
    QImage image(QStringLiteral(":/chimes/pictures/%1.bmp").arg(QString::fromStdString(name)));
    if (image.isNull()) return {};
    return ui::StdPicture(std::move(image));
}

ui::StdPicture radioPicture(const std::string& name) {
    QImage image(QStringLiteral(":/radio/") + QString::fromStdString(name));
    if (image.isNull()) return {};
    return ui::StdPicture(std::move(image));
}

}  // namespace tolvane::chimes
