/*
 * Decodes picture files into images held by value, either afresh on each call or through a cache
 * by path that compares the file's size, change time, inode and device with the last read.
 */
#include "platform/ui/Picture.h"

#include <sys/stat.h>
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
    // isFile also turns away a directory, so a null image below means a file that could not be
    // decoded.
    if (!QFileInfo(file).isFile()) throw RuntimeError(53, "File not found: " + path);
    QImage image(file);
    if (image.isNull()) throw RuntimeError(481, "Invalid picture: " + path);
    return StdPicture(std::move(image));
}

}  // namespace tolvane::ui

namespace tolvane::ui {

StdPicture PictureFiles::load(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        entries_.erase(path);
        return LoadPicture(path);  // empty, or the error of a missing file
    }
    // The stamp is taken before the read, so a file rewritten meanwhile shows a different one at
    // the next call and is read again.
    const std::int64_t modified =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    auto it = entries_.find(path);
    if (it != entries_.end() && it->second.size == st.st_size &&
        it->second.modifiedNs == modified && it->second.inode == st.st_ino &&
        it->second.device == st.st_dev)
        return it->second.picture;
    // Dropped before the read: LoadPicture throws on a bad file, and the old picture must not stay
    // behind.
    entries_.erase(path);
    ++reads_;
    StdPicture picture = LoadPicture(path);
    entries_[path] = Entry{static_cast<std::int64_t>(st.st_size), modified,
                           static_cast<std::uint64_t>(st.st_ino),
                           static_cast<std::uint64_t>(st.st_dev), picture};
    return picture;
}

}  // namespace tolvane::ui
