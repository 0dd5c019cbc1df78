#pragma once
// Draws the rain into a window's persistent image. Each character is rendered once per colour
// into a small image with its coverage as alpha, so a tick blends a few prepared images into
// the pixels instead of laying out text; every box touched is remembered, and the window
// repaints only those boxes.
#include <QImage>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QRegion>
#include <array>
#include <vector>

#include "platform/ui/Font.h"
#include "views/MatrixRain.h"

namespace tolvane::views {

class RainPainter : public RainCanvas {
  public:
    // font: the window's font, whose Symbol codes the rain prints; background: the colour
    // that erases a cell.
    RainPainter(const ui::FontSpec& font, ui::Color background);

    // Starts a tick on the image.
    void begin(QImage& target);
    // Asks the memory for the cells the coming step of rain may draw in (the head's and the
    // one above it in each falling column), so that their lines are fetched side by side
    // instead of one after another while the step writes them. Draws nothing.
    void prefetch(const MatrixRain& rain) const;
    // Ends the tick; the boxes touched since begin(), one per column that was drawn in.
    QRegion end();

    void eraseCell(int left, int top) override;
    void printCharacter(int left, int top, int code, ui::Color colour) override;

    // The width of the character of code in pixels (0 for a code without one).
    double characterWidth(int code) const;

  private:
    struct Glyph {
        // Coverage in the glyph's colour, premultiplied, row after row: kept as plain words
        // so that a tick reads them without going through an image.
        std::vector<QRgb> pixels;
        int width = 0, height = 0;
        QPoint offset;  // of the pixels from the cell's top-left corner
    };
    static constexpr int kFirstCode = 33;
    static constexpr int kCodes = 126 - 33 + 1;
    static constexpr std::array<ui::Color, 4> kColours = {kHeadColor, kTrailBright, kTrailDim,
                                                          kTrailDark};

    void prepare(const ui::FontSpec& font);
    const Glyph* glyph(int code, ui::Color colour) const;

    void touch(int cellLeft, const QRect& box);

    QImage* target_ = nullptr;
    // The target's pixels, taken once per tick.
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    QRect bounds_;
    QRgb background_;
    std::vector<Glyph> glyphs_;  // kColours.size() x kCodes
    std::array<double, kCodes> widths_{};
    std::vector<QRect> touched_;
    int columnLeft_ = 0;  // the column of the last box
    QRect columnBox_;     // the boxes touched in that column so far
};

// The region covered by the boxes, made in one go.
QRegion bandedRegion(const std::vector<QRect>& boxes);

// The file of a symbol face whose characters are mapped to Unicode, for the family the
// window's font resolves to; empty when no such face is installed.
QString unicodeSymbolFaceFile();

}  // namespace tolvane::views
