#pragma once
// Text files that windows append to (the sync log): each append opens the file, creates it
// when absent, writes the text at its end and closes it again, so that nothing stays open
// between two entries and another program may read or move the file meanwhile.
#include <map>
#include <string>
#include <string_view>

namespace tolvane::platform {

class TextFiles {
  public:
    virtual ~TextFiles() = default;
    // Appends text to the file at path (relative paths start in the current directory).
    // False when the file cannot be opened or written, with the reason in *why when given.
    virtual bool appendText(const std::string& path, std::string_view text,
                            std::string* why = nullptr) = 0;
};

// The file system of the PC: open with O_APPEND | O_CREAT (mode 0644 before the umask),
// write all of the text, close.
class LinuxTextFiles : public TextFiles {
  public:
    bool appendText(const std::string& path, std::string_view text,
                    std::string* why = nullptr) override;
};

}  // namespace tolvane::platform
