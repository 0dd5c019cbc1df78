#pragma once
// The drawing surface of a window and of a picture box: points, lines, boxes, circles and
// text drawn in the surface's own coordinates (twips by default, pixels, or a scale of the
// window's choosing), kept in a persistent image that survives repaints. Cls wipes the
// drawing back to the background colour and picture.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Picture.h"

class QPainter;
class QWidget;

namespace tolvane::ui {

// Scale modes.
inline constexpr int vbUser = 0;
inline constexpr int vbTwips = 1;
inline constexpr int vbPoints = 2;
inline constexpr int vbPixels = 3;
inline constexpr int vbCharacters = 4;
inline constexpr int vbInches = 5;
inline constexpr int vbMillimeters = 6;
inline constexpr int vbCentimeters = 7;
// Fill styles (shapes and surfaces).
inline constexpr int vbFSSolid = 0;
inline constexpr int vbFSTransparent = 1;

class DrawingSurface {
  public:
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // Coordinates.
    int ScaleMode() const { return scaleMode_; }
    void setScaleMode(int mode);
    double ScaleLeft() const;
    double ScaleTop() const;
    double ScaleWidth() const;
    double ScaleHeight() const;
    void setScaleLeft(double v);
    void setScaleTop(double v);
    void setScaleWidth(double v);
    void setScaleHeight(double v);
    // A user scale: (x1, y1) is the top-left corner, (x2, y2) the bottom-right one.
    void Scale(double x1, double y1, double x2, double y2);
    // Back to twips.
    void Scale() { setScaleMode(vbTwips); }
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void setCurrentX(double x) { currentX_ = x; }
    void setCurrentY(double y) { currentY_ = y; }

    // Drawing state.
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int px) { drawWidth_ = px < 1 ? 1 : px; }
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int s) { fillStyle_ = s; }
    Color FillColor() const { return fillColor_; }
    void setFillColor(Color c) { fillColor_ = c; }
    bool FontTransparent() const { return fontTransparent_; }
    void setFontTransparent(bool on) { fontTransparent_ = on; }
    // Whether drawing persists through repaints. Drawing is always kept in the persistent
    // image here; without AutoRedraw the Paint event is also raised on every repaint.
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool on) { autoRedraw_ = on; }

    // Drawing, in the surface's coordinates; colours default to the fore colour.
    void Cls();
    void PSet(double x, double y);
    void PSet(double x, double y, Color c);
    // Dots on one centre, each of the given width and colour, drawn in turn over the ones
    // before: the same pixels as that many PSet calls, written once each while the widths
    // fall from one dot to the next. The draw width is left as it was.
    void PSetNested(double x, double y, const int* widths, const Color* colours, int count);
    // The colour at (x, y), or kOutside.
    Color Point(double x, double y);
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawLine(double x1, double y1, double x2, double y2, Color c);
    // A box from corner to corner, outlined or filled (the "B" and "BF" forms).
    void DrawBox(double x1, double y1, double x2, double y2, Color c, bool filled);
    void Circle(double x, double y, double radius);
    void Circle(double x, double y, double radius, Color c);
    // Text at CurrentX, CurrentY in the fore colour and font; with newLine the next print
    // starts at the left edge one line lower, otherwise just after this text.
    void Print(const std::string& text, bool newLine = true);
    double TextWidth(const std::string& text) const;
    double TextHeight(const std::string& text = "Ag") const;
    void PaintPicture(const StdPicture& picture, double x, double y);
    void PaintPicture(const StdPicture& picture, double x, double y, double width, double height);
    // The persistent image: background, picture and drawing.
    StdPicture PersistentImage();
    // Raw pixels of the persistent image, for code that draws pixel by pixel; call Refresh()
    // after changing them.
    QImage& pixels();
    void Refresh();
    // Shows the boxes of the persistent image at once, as their repaint would, for a drawing
    // that changes a few small boxes many times a second: the pixels go straight into the
    // window's buffer and only those boxes are sent to the screen, without a paint event
    // (a repaint where that cannot be done).
    void showNow(const QRegion& boxes);
    // The boxes the last showNow() handled without a paint event (for checks).
    const QRegion& shownDirectly() const { return shownDirectly_; }

    // Conversions between the surface's scale and its pixels.
    double toPixelX(double x) const;
    double toPixelY(double y) const;
    double fromPixelX(double px) const;
    double fromPixelY(double py) const;

  protected:
    DrawingSurface() = default;
    virtual ~DrawingSurface() = default;

    virtual QWidget* surfaceWidget() const = 0;
    virtual QSize surfaceSizePx() const = 0;
    virtual Color surfaceBackColor() const = 0;
    virtual Color surfaceForeColor() const = 0;
    virtual const FontSpec& surfaceFont() const = 0;
    virtual const StdPicture& surfacePicture() const = 0;
    // Raised on a repaint when AutoRedraw is off (the Paint event).
    virtual void surfacePaintEvent() {}

    // For the owner: the background colour or picture changed (the drawing is wiped), the
    // size changed (the drawing is kept), and the widget asks to be painted where it is dirty.
    void surfaceBackgroundChanged();
    void surfaceResized();
    void paintSurface(QPainter& painter, const QRegion& dirty);
    friend class SurfaceWidget;
    friend void BitBlt(DrawingSurface&, int, int, int, int, DrawingSurface&, int, int);

    // For the widget: hands the boxes drawn since the last call to the widget to repaint.
    void flushRepaint();

  private:
    QImage& ensureImage();
    // The image for a drawing whose pixels are not tracked: a later Cls wipes it whole.
    QImage& drawingImage();
    const QImage& backgroundImage();
    void paintBackground(QPainter& painter, QSize size) const;
    double unitsPerPixelX() const;
    double unitsPerPixelY() const;
    void changed();
    QRect plotDot(QImage& img, double px, double py, Color c);
    // Dots are tracked in boxes, for Cls to put back just those, and in tiles that wait to
    // be repainted (handed to the widget once the handler is done).
    void markDots(const QRect& box);
    void markTiles(const QRect& box);
    void restoreDots();
    void postRepaint();

    static constexpr int kTile = 8;  // pixels
    static constexpr std::uint8_t kTilePending = 1;

    QImage image_;  // the persistent image; null until something is drawn
    QRegion shownDirectly_;
    QImage background_;  // the background colour and picture at the image's size, for Cls
    std::vector<QRect> drawnBoxes_;
    std::vector<std::uint8_t> tiles_;
    int tileColumns_ = 0;
    int tileRows_ = 0;
    bool anyPending_ = false;
    bool repaintPosted_ = false;
    // Since the image was last wiped only dots were drawn, so that their boxes hold every
    // pixel that differs from the background.
    bool onlyDots_ = true;
    int scaleMode_ = vbTwips;
    double userLeft_ = 0, userTop_ = 0, userWidth_ = 1, userHeight_ = 1;
    double currentX_ = 0, currentY_ = 0;
    int drawWidth_ = 1;
    int fillStyle_ = vbFSTransparent;
    Color fillColor_ = vbBlack;
    bool fontTransparent_ = true;
    bool autoRedraw_ = false;
    bool inPaint_ = false;
};

// Copies a block of pixels from one surface to another (positions and size in pixels).
void BitBlt(DrawingSurface& dest, int x, int y, int width, int height, DrawingSurface& src,
            int xSrc, int ySrc);

}  // namespace tolvane::ui
