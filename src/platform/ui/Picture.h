#pragma once
// A picture that a window shows or draws: a bitmap held by value (copies share the pixels).
#include <QImage>
#include <string>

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

}  // namespace tolvane::ui
