/*
 * Sets the _MOTIF_WM_HINTS property on an X11 window through libxcb functions looked up at run
 * time. setWindowFunctions takes the function table from Xcb::get(), asks the X server for the
 * property's atom, turns its four flags into two bit masks and sends them. On another platform, or
 * when a libxcb function cannot be found, it returns and the window keeps the hints it had.
 */
#include "platform/ui/WindowManagerHints.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>

namespace tolvane::ui {

namespace {

// The few calls of libxcb that set a window property, found at run time in the library that
// Qt's X11 platform has loaded already (so the build needs no X11 headers).
struct XcbConnection;
// These structs are returned by value or read from libxcb's memory, so their fields must match the
// library's own layout.
struct XcbCookie {
    unsigned int sequence;
};
struct XcbInternAtomReply {
    std::uint8_t responseType, pad0;
    std::uint16_t sequence;
    std::uint32_t length, atom;
};

struct Xcb {
    XcbCookie (*internAtom)(XcbConnection*, std::uint8_t, std::uint16_t, const char*) = nullptr;
    XcbInternAtomReply* (*internAtomReply)(XcbConnection*, XcbCookie, void**) = nullptr;
    XcbCookie (*changeProperty)(XcbConnection*, std::uint8_t, std::uint32_t, std::uint32_t,
                                std::uint32_t, std::uint8_t, std::uint32_t, const void*) = nullptr;
    int (*flush)(XcbConnection*) = nullptr;

    static const Xcb& get() {
        // Looked up once; a failed lookup is kept too, so the first call must come after Qt has
        // loaded its X11 platform.
        static const Xcb xcb = [] {
            Xcb x;
            // RTLD_NOLOAD gives a handle only if the library is already in the process. The handle
            // is never closed, which keeps the pointers valid.
            void* lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
            if (!lib) return x;
            x.internAtom = reinterpret_cast<decltype(x.internAtom)>(dlsym(lib, "xcb_intern_atom"));
            x.internAtomReply =
                reinterpret_cast<decltype(x.internAtomReply)>(dlsym(lib, "xcb_intern_atom_reply"));
            x.changeProperty =
                reinterpret_cast<decltype(x.changeProperty)>(dlsym(lib, "xcb_change_property"));
            x.flush = reinterpret_cast<decltype(x.flush)>(dlsym(lib, "xcb_flush"));
            return x;
        }();
        return xcb;
    }
    bool ok() const { return internAtom && internAtomReply && changeProperty && flush; }
};

// The Motif window manager hints, which every X11 window manager reads.
constexpr std::uint32_t kHintsFunctions = 1, kHintsDecorations = 2;
constexpr std::uint32_t kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16,
                        kFuncClose = 32;
constexpr std::uint32_t kDecorBorder = 2, kDecorResizeH = 4, kDecorTitle = 8, kDecorMenu = 16,
                        kDecorMinimize = 32, kDecorMaximize = 64;

}  // namespace

void setWindowFunctions(QWidget* w, bool sizable, bool minimizable, bool maximizable,
                        bool closable) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !w) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const Xcb& xcb = Xcb::get();
    if (!x11 || !xcb.ok()) return;
    auto* c = reinterpret_cast<XcbConnection*>(x11->connection());
    static const char kName[] = "_MOTIF_WM_HINTS";
    // The 0 has the server create the atom if it does not exist yet. The length leaves out the
    // terminating null: 15 characters. Waiting for the reply costs a round trip to the server.
    XcbInternAtomReply* reply =
        xcb.internAtomReply(c, xcb.internAtom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!reply) return;
    const std::uint32_t atom = reply->atom;
    std::free(reply);

    // A window that is only sizable and closable gets functions 4 + 2 + 32 = 38 and decorations 2
    // + 8 + 4 + 16 = 30.
    std::uint32_t functions = kFuncMove, decorations = kDecorBorder | kDecorTitle;
    if (sizable) {
        functions |= kFuncResize;
        decorations |= kDecorResizeH;
    }
    if (minimizable) {
        functions |= kFuncMinimize;
        decorations |= kDecorMinimize;
    }
    if (maximizable) {
        functions |= kFuncMaximize;
        decorations |= kDecorMaximize;
    }
    if (closable) {
        functions |= kFuncClose;
        decorations |= kDecorMenu;
    }
    // The first word, 1 + 2 = 3, marks the functions and decorations as set; the two trailing
    // zeros are fields it does not mark.
    const std::uint32_t hints[5] = {kHintsFunctions | kHintsDecorations, functions, decorations, 0,
                                    0};
    constexpr std::uint8_t kReplace = 0;
    // The atom serves as both property and type. Replacing the old value lets a later call
    // withdraw a function.
    xcb.changeProperty(c, kReplace, static_cast<std::uint32_t>(w->winId()), atom, atom, 32, 5,
                       hints);
    // xcb queues requests, so without the flush the change could sit unsent.
    xcb.flush(c);
}

}  // namespace tolvane::ui
