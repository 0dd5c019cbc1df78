#include "platform/ui/Picture.h"

#include <QFileInfo>

#include "platform/ui/RuntimeError.h"

namespace tolvane::ui {

StdPicture::StdPicture(QImage image) : image_(std::move(image)) {}

Color StdPicture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return kOutside;
    const QRgb p = image_.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

StdPicture LoadPicture(const std::string& path) {
    if (path.empty()) return StdPicture();
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile()) throw RuntimeError(53, "File not found: " + path);
    QImage image(file);
    if (image.isNull()) throw RuntimeError(481, "Invalid picture: " + path);
    return StdPicture(std::move(image));
}

}  // namespace tolvane::ui
