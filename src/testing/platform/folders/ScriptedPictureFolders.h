#pragma once
#include <string>
#include <vector>

#include "platform/folders/PictureFolders.h"

namespace tolvane::platform {

// The test double: the dialog answers with the folder the test gives (empty: cancelled) and
// records its titles; listings are the real file system's.
class ScriptedPictureFolders : public PictureFolders {
  public:
    std::string ChooseFolder(QWidget*, const std::string& title) override {
        titles.push_back(title);
        return answer;
    }
    bool Exists(const std::string& path) override { return pathExists(path); }
    std::vector<std::string> ListFiles(const std::string& folder) override {
        return listOrdinaryFiles(folder);
    }

    std::string answer;
    std::vector<std::string> titles;
};

}  // namespace tolvane::platform
