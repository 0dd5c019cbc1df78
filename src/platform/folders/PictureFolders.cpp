/*
 * Backs the slideshow's folder choice with Qt's dialog and its listing with direct directory
 * reads. A folder that cannot be opened lists as empty, like one with no files.
 */
#include "platform/folders/PictureFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFileDialog>

namespace tolvane::platform {

bool pathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> listOrdinaryFiles(const std::string& folder) {
    std::vector<std::string> out;
    if (folder.empty()) return out;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return out;
    std::string base = folder;
    if (base.back() != '/') base += '/';
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;  // ".", ".." and hidden files
        struct stat st {};
        // The entry name is relative to the folder, hence the base. stat follows symbolic links,
        // so a link to a regular file is listed and a broken one is skipped.
        if (::stat((base + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        out.push_back(name);
    }
    ::closedir(dir);
    return out;
}

std::string QtPictureFolders::ChooseFolder(QWidget* owner, const std::string& title) {
    return QFileDialog::getExistingDirectory(owner, QString::fromStdString(title), QString(),
                                             QFileDialog::ShowDirsOnly)
        .toStdString();
}

}  // namespace tolvane::platform
