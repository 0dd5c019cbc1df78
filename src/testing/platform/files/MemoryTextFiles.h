#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/files/TextFiles.h"

namespace tolvane::platform {

// The double for tests: files held in memory; a path can be made to fail with a reason.
class MemoryTextFiles : public TextFiles {
  public:
    bool appendText(const std::string& path, std::string_view text,
                    std::string* why = nullptr) override {
        if (auto f = failures.find(path); f != failures.end()) {
            if (why) *why = f->second;
            return false;
        }
        files[path] += text;
        return true;
    }
    // The contents of each file written so far.
    std::map<std::string, std::string> files;
    // Paths whose appends fail, with the reason given.
    std::map<std::string, std::string> failures;
};

}  // namespace tolvane::platform
