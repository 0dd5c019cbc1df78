#pragma once
// The folders that a user picks for a slideshow: the folder dialog, and the listing of a
// folder's files.
#include <string>
#include <vector>

class QWidget;

namespace tolvane::platform {

class PictureFolders {
  public:
    virtual ~PictureFolders() = default;
    // Asks the user for a folder in a dialog owned by owner, titled title; the folder's path,
    // or empty when the dialog is cancelled.
    virtual std::string ChooseFolder(QWidget* owner, const std::string& title) = 0;
    // Whether a listing of path, folders included, yields an entry: the folder (or file) is
    // there. An empty path yields nothing.
    virtual bool Exists(const std::string& path) = 0;
    // The names of the ordinary files in folder (no sub-folders, no hidden files, nothing
    // that is not a regular file), in the order in which the file system returns them.
    virtual std::vector<std::string> ListFiles(const std::string& folder) = 0;
};

// The listing of the real file system, shared by the real service and the double.
bool pathExists(const std::string& path);
std::vector<std::string> listOrdinaryFiles(const std::string& folder);

// The real one: Qt's folder dialog and the file system.
class QtPictureFolders : public PictureFolders {
  public:
    std::string ChooseFolder(QWidget* owner, const std::string& title) override;
    bool Exists(const std::string& path) override { return pathExists(path); }
    std::vector<std::string> ListFiles(const std::string& folder) override {
        return listOrdinaryFiles(folder);
    }
};

}  // namespace tolvane::platform
