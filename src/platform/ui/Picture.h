#pragma once
// A picture that a window shows or draws: a bitmap held by value (copies share the pixels).
#include <QImage>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/ui/Color.h"

namespace tolvane::ui {

// What Point() answers for a place outside the picture or surface.
inline constexpr Color kOutside = 0xFFFFFFFFu;

class StdPicture {
  public:
    StdPicture() = default;
    explicit StdPicture(QImage image);

    bool isEmpty() const { return image_.isNull(); }
    int widthPx() const { return image_.width(); }
    int heightPx() const { return image_.height(); }
    // The colour of one pixel, or kOutside.
    Color pixel(int x, int y) const;
    const QImage& image() const { return image_; }

  private:
    QImage image_;
};

// Loads a picture file (BMP, PNG, JPEG, GIF, ICO). An empty path gives an empty picture; a
// missing file raises RuntimeError 53 "File not found", an unreadable one 481 "Invalid
// picture", as a window that must survive a bad file checks for itself.
StdPicture LoadPicture(const std::string& path);

// Picture files read once per change: a file is read again only when its size, its time of
// last change or its inode differ from the last read (a file replaced or rewritten), so that
// a window that loads the same file over and over gets the same picture back at the cost of
// a look at the file. Failures are those of LoadPicture, and are not kept.
class PictureFiles {
  public:
    StdPicture load(const std::string& path);
    // How many times a file was read and decoded (for tests and measurements).
    std::int64_t reads() const { return reads_; }

  private:
    struct Entry {
        std::int64_t size = -1, modifiedNs = 0;
        std::uint64_t inode = 0, device = 0;
        StdPicture picture;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::int64_t reads_ = 0;
};

}  // namespace tolvane::ui
