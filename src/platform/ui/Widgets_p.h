#pragma once
#include "platform/ui/KeyCodes.h"
// The Qt widgets behind windows and controls (private to the runtime).
#include <QHash>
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

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    DrawingSurface* surface_;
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
