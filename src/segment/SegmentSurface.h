#pragma once
#include <QWidget>
#include <array>

#include "platform/component/Variant.h"
#include "segment/SegmentGeometry.h"

namespace lumivex {

// Who hears of what happens on the surface: its events, to be passed on to the host, and
// a resize that the host did not make through the control.
class SurfaceOwner {
  public:
    virtual void RaiseEvent(int eventId, tolvane::platform::component::Variant* args,
                            int count) = 0;
    virtual void SurfaceResized() = 0;

  protected:
    ~SurfaceOwner() = default;
};

// What the surface shows: the segments (end points in twips, thickness in pixels, colour),
// their drawing order and the background. The control keeps it; the surface draws it.
struct SurfaceModel {
    SegmentLines lines = kDesignLines;
    SegmentColors colors = {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0};
    std::array<int, 7> thickness = {8, 8, 8, 8, 8, 8, 8};
    ZOrder zOrder = kDesignZOrder;
    OleColor backColor = 0x8000000Fu;  // the face of buttons
    std::int16_t backStyle = 1;        // 0 transparent, 1 opaque
};

// The control's own widget: draws the seven segments as thick lines in their drawing order
// on its background, and turns mouse and key input into the control's events.
class SegmentSurface final : public QWidget {
  public:
    SegmentSurface(SurfaceOwner* owner, const SurfaceModel* model);

    // The control lets go of its surface: no more events, nothing more to draw.
    void detach() {
        owner_ = nullptr;
        model_ = nullptr;
    }

    // A redraw when the event loop comes round to it / at once.
    void requestRedraw();
    void redrawNow();
    int paints() const { return paints_; }
    // Whether one of its event handlers is running (and calling the control).
    bool dispatching() const { return dispatching_ > 0; }
    int repaintRequests() const { return repaintRequests_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void raiseMouse(int eventId, QMouseEvent* event, std::int16_t button);

    SurfaceOwner* owner_;
    const SurfaceModel* model_;
    int paints_ = 0;
    int repaintRequests_ = 0;
    bool doubleClicked_ = false;
    int dispatching_ = 0;
    friend class DispatchScope;
};

}  // namespace lumivex
