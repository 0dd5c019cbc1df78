/*
 * Finds the program's folder and loads pictures, turning a missing or unreadable one into an empty
 * StdPicture so that callers need no error handling.
 */
#include "views/ViewFiles.h"

#include <QCoreApplication>
#include <QImage>

#include "platform/ui/RuntimeError.h"

namespace tolvane::views {

ViewFiles::ViewFiles() {
    // Qt knows the folder only once the application object exists; made earlier, this leaves
    // programFolder empty.
    if (QCoreApplication::instance())
        programFolder = QCoreApplication::applicationDirPath().toStdString();
}

ui::StdPicture designPicture(const std::string& name) {
    QImage image(QString::fromStdString(":/views/" + name + ".png"));
    if (image.isNull()) return {};
    return ui::StdPicture(std::move(image));
}

ui::StdPicture loadPictureOrNothing(ui::PictureFiles& files, const std::string& path) {
    try {
        return files.load(path);
    } catch (const ui::RuntimeError&) {
        return {};
    }
}

ui::StdPicture loadPictureOrNothing(const std::string& path) {
    try {
        return ui::LoadPicture(path);
    } catch (const ui::RuntimeError&) {
        return {};
    }
}

}  // namespace tolvane::views
