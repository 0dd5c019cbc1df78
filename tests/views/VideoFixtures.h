#pragma once
// Generated video for the video window tests: a YUV4MPEG2 file of one flat colour, which
// libvlc reads without any codec, and the colour of a window's middle as it renders.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Forms.h"

namespace tolvane::videotest {

// frames of width x height in the colour (Y, Cb, Cr), 25 frames a second.
inline bool writeY4m(const QString& path, int frames, std::uint8_t y, std::uint8_t cb,
                     std::uint8_t cr, int width = 64, int height = 48) {
    QByteArray out = QByteArray("YUV4MPEG2 W") + QByteArray::number(width) + " H" +
                     QByteArray::number(height) + " F25:1 Ip A1:1 C420jpeg\n";
    const int luma = width * height, chroma = (width / 2) * (height / 2);
    for (int i = 0; i < frames; ++i) {
        out.append("FRAME\n");
        out.append(QByteArray(luma, static_cast<char>(y)));
        out.append(QByteArray(chroma, static_cast<char>(cb)));
        out.append(QByteArray(chroma, static_cast<char>(cr)));
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

// The colour at (x, y) pixels of the window's inner area as it renders now.
inline QColor pixelAt(const ui::Form& f, int x, int y) {
    return QColor(f.snapshot().pixel(x, y));
}

// A hook for the media double's plug-in calls that notes, with each call, the plug-in
// control as the window F holds it then: "<call> <height>x<width> visible" (or "hidden"), or
// "<call> no control" before the window holds one.
template <class F>
std::function<void(const std::string&)> noteControlAtEachCall(ui::Forms& forms,
                                                              std::vector<std::string>& notes) {
    return [&forms, &notes](const std::string& call) {
        const auto& c = forms.get<F>().vlcControl;
        notes.push_back(call +
                        (c ? " " + std::to_string(c->Height()) + "x" + std::to_string(c->Width()) +
                                 (c->Visible() ? " visible" : " hidden")
                           : " no control"));
    };
}

inline bool near(const QColor& c, int r, int g, int b, int tolerance = 40) {
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

}  // namespace tolvane::videotest
