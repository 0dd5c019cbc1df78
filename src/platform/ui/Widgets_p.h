#pragma once
#include "platform/ui/KeyCodes.h"
// The Qt widgets behind windows and controls (private to the runtime).
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QObject>
#include <QPainter>
#include <QWidget>

#include "platform/ui/Color.h"
#include "platform/ui/Picture.h"

namespace tolvane::ui {

class Form;
class Control;
class DrawingSurface;

// The top-level widget of a window: turns the close box, user resizing and minimising into
// the window's events.
class FormWindow : public QWidget {
  public:
    explicit FormWindow(Form* form);
    void detach() { form_ = nullptr; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    Form* form_;
};

// The inner area of a window and the face of a picture box: paints a drawing surface.
class SurfaceWidget : public QWidget {
  public:
    SurfaceWidget(DrawingSurface* surface, QWidget* parent);
    void detach() { surface_ = nullptr; }
    // Asks for the repaint of what the surface drew since the last call.
    void flushRepaint();
    // Puts the region of image (the widget's own pixels) straight into the window's buffer,
    // with the controls over it laid on as their repaint would, and shows it; the parts it
    // cannot do so go through a repaint. False when nothing could be shown directly (no
    // buffer yet, another scale, something else over the widget); the caller repaints then.
    bool showDirect(const QImage& image, const QRegion& region);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    DrawingSurface* surface_;
};

// A Label control's face. A transparent label shows whatever lies under it, so it is painted
// again wherever anything under it changes, on every frame of a drawing going on behind it.
// Its own pixels change only with its text, font, colours or size: they are painted once, by
// a twin label that is never shown, into an image with an alpha channel, and that image is
// laid over what is under the label on each repaint: the same pixels as painting the text
// there anew, without laying the text out each time.
class LabelWidget : public QLabel {
  public:
    using QLabel::QLabel;
    ~LabelWidget() override;

    // The label's pixels on transparent as its repaint lays them over what is under it, made
    // afresh when the label changed; null when the label paints otherwise (opaque, rich text,
    // another scale).
    const QImage* currentFace();

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    // What the label's pixels depend on.
    struct Look {
        QString text;
        QSize size;
        QFont font;
        QPalette palette;
        Qt::Alignment alignment;
        bool wordWrap = false;
        bool enabled = true;
        int frameStyle = 0;
        int lineWidth = 0;
        int margin = 0;
        int indent = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qreal ratio = 1;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look look() const;
    void paintFace(const Look& look);

    QImage face_;  // the label alone, on transparent pixels
    Look faceLook_;
    QLabel* twin_ = nullptr;
};

// One per window: sees the mouse and key events of the window and of its controls' widgets
// and hands them to the control (or the window) as events.
class EventRelay : public QObject {
  public:
    EventRelay(Form* form, QObject* parent) : QObject(parent), form_(form) {}
    void watch(QWidget* w, Control* c);
    void unwatch(QWidget* w);
    void detach() {
        form_ = nullptr;
        controls_.clear();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    Form* form_;
    QHash<QObject*, Control*> controls_;
};

// An Image control's face.
class ImageWidget : public QWidget {
  public:
    using QWidget::QWidget;
    StdPicture picture;
    bool stretch = false;

  protected:
    void paintEvent(QPaintEvent*) override;
};

// A Shape control's face.
class ShapeWidget : public QWidget {
  public:
    using QWidget::QWidget;
    int shape = 0;
    int backStyle = 0;
    Color backColor = vbWindowBackground;
    int fillStyle = 1;
    Color fillColor = vbBlack;
    Color borderColor = vbWindowText;
    int borderWidth = 1;
    int borderStyle = 1;

  protected:
    void paintEvent(QPaintEvent*) override;
};

// A Line control's face: the line from (x1, y1) to (x2, y2) in the widget's pixels.
class LineWidget : public QWidget {
  public:
    using QWidget::QWidget;
    QPointF from, to;
    Color borderColor = vbWindowText;
    int borderWidth = 1;
    int borderStyle = 1;

  protected:
    void paintEvent(QPaintEvent*) override;
};

// Mapping of Qt mouse buttons to button masks (keys: KeyCodes.h).
int buttonOf(Qt::MouseButtons b);

}  // namespace tolvane::ui
