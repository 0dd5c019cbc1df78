#include "platform/ui/Picture.h"

#include <QFileInfo>

#include "platform/ui/RuntimeError.h"

namespace tolvane::ui {

Picture::Picture(QImage image) : image_(std::move(image)) {}

Color Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return kOutside;
    const QRgb p = image_.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

Picture LoadPicture(const std::string& path) {
    if (path.empty()) return Picture();
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile()) throw RuntimeError(53, "File not found: " + path);
    QImage image(file);
    if (image.isNull()) throw RuntimeError(481, "Invalid picture: " + path);
    return Picture(std::move(image));
}

}  // namespace tolvane::ui
