/*
 * Plays a playlist through libvlc, which is loaded at run time, and paints its video in a Qt
 * widget. A loaded library becomes a shared table of function pointers, and each plug-in holds its
 * own libvlc instance, list and players in Impl. Decoded frames travel from libvlc's threads
 * through one locked buffer, are copied, and are queued to the user-interface thread, where the
 * screen paints them. The callbacks carry a raw pointer to Impl, so Impl must outlive the libvlc
 * player.
 */
#include "platform/media/VlcPlugin.h"

#include <dlfcn.h>

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace tolvane::platform {

namespace {

// libvlc's handles, opaque here.
struct vlc_instance;
struct vlc_media;
struct vlc_media_list;
struct vlc_list_player;
struct vlc_player;

using LockCb = void* (*)(void*, void**);
using UnlockCb = void (*)(void*, void*, void* const*);
using DisplayCb = void (*)(void*, void*);

}  // namespace

// The functions of libvlc that the plug-in uses, resolved once per library path. The library
// stays loaded for the rest of the run: libvlc does not support being unloaded.
class VlcLibrary {
  public:
    // These pointers are null only while load is filling the table: a library that lacks one of
    // them is refused, so callers use them without a check.
    vlc_instance* (*new_)(int, const char* const*) = nullptr;
    void (*release)(vlc_instance*) = nullptr;
    const char* (*errmsg)() = nullptr;
    vlc_media* (*media_new_location)(vlc_instance*, const char*) = nullptr;
    vlc_media* (*media_new_path)(vlc_instance*, const char*) = nullptr;
    void (*media_release)(vlc_media*) = nullptr;
    vlc_media_list* (*list_new)(vlc_instance*) = nullptr;
    void (*list_release)(vlc_media_list*) = nullptr;
    void (*list_lock)(vlc_media_list*) = nullptr;
    void (*list_unlock)(vlc_media_list*) = nullptr;
    int (*list_add_media)(vlc_media_list*, vlc_media*) = nullptr;
    int (*list_count)(vlc_media_list*) = nullptr;
    vlc_list_player* (*list_player_new)(vlc_instance*) = nullptr;
    void (*list_player_release)(vlc_list_player*) = nullptr;
    void (*list_player_set_media_list)(vlc_list_player*, vlc_media_list*) = nullptr;
    void (*list_player_set_media_player)(vlc_list_player*, vlc_player*) = nullptr;
    void (*list_player_play)(vlc_list_player*) = nullptr;
    void (*list_player_stop)(vlc_list_player*) = nullptr;
    int (*list_player_is_playing)(vlc_list_player*) = nullptr;
    vlc_player* (*player_new)(vlc_instance*) = nullptr;
    void (*player_release)(vlc_player*) = nullptr;
    void (*video_set_callbacks)(vlc_player*, LockCb, UnlockCb, DisplayCb, void*) = nullptr;
    void (*video_set_format)(vlc_player*, const char*, unsigned, unsigned, unsigned) = nullptr;
    int (*player_get_state)(vlc_player*) = nullptr;

    // The library at path, loaded and resolved; null with the reason in *why.
    static VlcLibrary* load(const std::string& path, std::string* why) {
        static std::mutex mutex;
        static std::map<std::string, std::unique_ptr<VlcLibrary>> loaded;
        // Held for the whole load, so two threads asking for the same path cannot both open it and
        // fill the table twice.
        std::lock_guard<std::mutex> lock(mutex);
        // Only successes are kept in the map. A path that failed is tried again at the next call.
        if (auto it = loaded.find(path); it != loaded.end()) return it->second.get();
        // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_LOCAL
        // keeps the library's symbols from being used to resolve those of libraries loaded
        // afterwards.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* e = dlerror();
            *why = "libvlc (" + path + ") could not be loaded: " + (e ? e : "unknown reason");
            return nullptr;
        }
        auto lib = std::make_unique<VlcLibrary>();
        std::string missing;
        // Casts each symbol to the type of the pointer it fills. dlsym knows nothing of
        // signatures, so the declarations above must match libvlc's own. Only the first missing
        // name is kept for the message.
        auto bind = [&](auto& fn, const char* name) {
            void* sym = dlsym(handle, name);
            if (!sym && missing.empty()) missing = name;
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(sym);
        };
        bind(lib->new_, "libvlc_new");
        bind(lib->release, "libvlc_release");
        bind(lib->errmsg, "libvlc_errmsg");
        bind(lib->media_new_location, "libvlc_media_new_location");
        bind(lib->media_new_path, "libvlc_media_new_path");
        bind(lib->media_release, "libvlc_media_release");
        bind(lib->list_new, "libvlc_media_list_new");
        bind(lib->list_release, "libvlc_media_list_release");
        bind(lib->list_lock, "libvlc_media_list_lock");
        bind(lib->list_unlock, "libvlc_media_list_unlock");
        bind(lib->list_add_media, "libvlc_media_list_add_media");
        bind(lib->list_count, "libvlc_media_list_count");
        bind(lib->list_player_new, "libvlc_media_list_player_new");
        bind(lib->list_player_release, "libvlc_media_list_player_release");
        bind(lib->list_player_set_media_list, "libvlc_media_list_player_set_media_list");
        bind(lib->list_player_set_media_player, "libvlc_media_list_player_set_media_player");
        bind(lib->list_player_play, "libvlc_media_list_player_play");
        bind(lib->list_player_stop, "libvlc_media_list_player_stop");
        bind(lib->list_player_is_playing, "libvlc_media_list_player_is_playing");
        bind(lib->player_new, "libvlc_media_player_new");
        bind(lib->player_release, "libvlc_media_player_release");
        bind(lib->video_set_callbacks, "libvlc_video_set_callbacks");
        bind(lib->video_set_format, "libvlc_video_set_format");
        bind(lib->player_get_state, "libvlc_media_player_get_state");
        if (!missing.empty()) {
            dlclose(handle);
            *why = "libvlc (" + path + ") lacks " + missing;
            return nullptr;
        }
        // Taken before the move below empties lib. The map owns the table and is never cleared
        // during the run, so the plain pointer stays good for every plug-in.
        VlcLibrary* raw = lib.get();
        loaded[path] = std::move(lib);
        return raw;
    }
};

namespace {

// libvlc_state_t's values for a player whose item came to its end, or could not be played.
constexpr int kVlcStateEnded = 6;
constexpr int kVlcStateError = 7;

// Every video is delivered at this size whatever its own, and the screen scales it from there. The
// buffer, the format given to libvlc and the QImage all have to agree on it.
constexpr unsigned kFrameWidth = 640;
constexpr unsigned kFrameHeight = 360;

// The plug-in's screen: paints the last decoded frame, letterboxed, on black.
class VlcScreen : public QWidget {
  public:
    VlcScreen() {
        // Tells Qt not to erase the background before a paint, so paintEvent has to cover the
        // whole widget itself, as its black fill does.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("vlcScreen"));
    }
    // Must run on the user-interface thread, as it touches a widget. update only schedules a
    // paint, so several frames arriving before it leave just the newest to be drawn.
    void setFrame(const QImage& frame) {
        frame_ = frame;
        update();
    }
    const QImage& frame() const { return frame_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (frame_.isNull()) return;
        // Fits the frame inside the widget and centres it. In a widget of 800 x 600, a frame of
        // 640 x 360 becomes 800 x 450 and starts at y = (600 - 450) / 2 = 75, leaving black bars
        // above and below.
        QSize s = frame_.size().scaled(size(), Qt::KeepAspectRatio);
        QRect r(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(r, frame_);
    }

  private:
    QImage frame_;
};

}  // namespace

class VlcPlugin::Impl {
  public:
    VlcLibrary* lib = nullptr;
    vlc_instance* instance = nullptr;
    vlc_media_list* list = nullptr;
    vlc_list_player* listPlayer = nullptr;
    vlc_player* player = nullptr;
    // Becomes null by itself if a parent widget deletes the screen first, which keeps the
    // destructor from deleting it twice and displayFrame from painting on it.
    QPointer<VlcScreen> screen;

    // Decoding happens on libvlc's threads: the frame buffer is guarded, and the screen is
    // told on the user-interface thread.
    std::mutex frameMutex;
    // Four bytes a pixel: 640 * 360 * 4 = 921600 bytes. It must not be resized while the player
    // lives, as libvlc writes straight into it.
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kFrameWidth * kFrameHeight * 4);
    QObject* uiContext = nullptr;  // lives on the user-interface thread
    // Atomic because displayFrame sets it on a libvlc thread while the user-interface side reads
    // and resets it.
    std::atomic<bool> pictureShown{false};

    // Also clears up an Impl that create gave up on half-way, hence the null checks. The list
    // player is stopped and released before the player and the list it uses. uiContext must
    // outlast the player, because displayFrame posts to it; deleting it also drops frames still
    // queued, whose calls hold a pointer to this Impl.
    ~Impl() {
        if (listPlayer) lib->list_player_stop(listPlayer);
        if (listPlayer) lib->list_player_release(listPlayer);
        if (player) lib->player_release(player);
        if (list) lib->list_release(list);
        if (instance) lib->release(instance);
        delete uiContext;
        if (screen) delete screen.data();
    }

    // The mutex stays locked after this returns, until unlockFrame, so that displayFrame cannot
    // copy a half-written picture. The null result is the picture handle, which the other two
    // callbacks ignore.
    static void* lockFrame(void* opaque, void** planes) {
        auto* self = static_cast<Impl*>(opaque);
        self->frameMutex.lock();
        planes[0] = self->buffer.data();
        return nullptr;
    }
    static void unlockFrame(void* opaque, void*, void* const*) {
        static_cast<Impl*>(opaque)->frameMutex.unlock();
    }
    static void displayFrame(void* opaque, void*) {
        auto* self = static_cast<Impl*>(opaque);
        self->pictureShown = true;
        // The QImage made on the buffer only borrows its bytes, so it is copied under the lock;
        // the next frame may then overwrite the buffer while this one waits to be painted.
        QImage frame;
        {
            std::lock_guard<std::mutex> lock(self->frameMutex);
            frame = QImage(self->buffer.data(), kFrameWidth, kFrameHeight, kFrameWidth * 4,
                           QImage::Format_RGB32)
                        .copy();
        }
        // Queued to uiContext's thread, so the libvlc thread never waits for a paint. The screen
        // is looked up when the call runs, not now, as it may be made or deleted in between;
        // without one the frame is dropped.
        QMetaObject::invokeMethod(
            self->uiContext,
            [self, frame] {
                if (self->screen) self->screen->setFrame(frame);
            },
            Qt::QueuedConnection);
    }
};

VlcPlugin::VlcPlugin(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VlcPlugin::~VlcPlugin() = default;

std::unique_ptr<VlcPlugin> VlcPlugin::create(const std::string& libraryPath,
                                             const std::vector<std::string>& arguments,
                                             std::string* why) {
    std::string reason;
    VlcLibrary* lib = VlcLibrary::load(libraryPath, &reason);
    if (!lib) {
        if (why) *why = reason;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->lib = lib;
    std::vector<const char*> argv = {"--no-video-title-show", "--quiet"};
    // The pointers borrow the strings in arguments, which outlive the libvlc_new call below.
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    impl->instance = lib->new_(static_cast<int>(argv.size()), argv.data());
    if (!impl->instance) {
        const char* e = lib->errmsg();
        if (why) *why = std::string("libvlc did not start: ") + (e ? e : "no reason given");
        return nullptr;
    }
    impl->list = lib->list_new(impl->instance);
    impl->listPlayer = lib->list_player_new(impl->instance);
    impl->player = lib->player_new(impl->instance);
    // Returning here destroys impl, which releases whichever of the three were made.
    if (!impl->list || !impl->listPlayer || !impl->player) {
        if (why) *why = "libvlc could not make a player";
        return nullptr;
    }
    // Belongs to the thread that calls create, so create must be called on the user-interface
    // thread for frames to be delivered there.
    impl->uiContext = new QObject;
    // The address handed over stays valid when impl is moved into the plug-in below: the move
    // passes on ownership and leaves the object where it is.
    lib->video_set_callbacks(impl->player, &Impl::lockFrame, &Impl::unlockFrame,
                             &Impl::displayFrame, impl.get());
    // RV32 has four bytes a pixel, read back as Format_RGB32; the last argument is the length of a
    // row, 640 * 4 = 2560 bytes.
    lib->video_set_format(impl->player, "RV32", kFrameWidth, kFrameHeight, kFrameWidth * 4);
    // Makes the list player play through the player that has the frame callbacks, instead of one
    // of its own that would not draw into the screen.
    lib->list_player_set_media_player(impl->listPlayer, impl->player);
    lib->list_player_set_media_list(impl->listPlayer, impl->list);
    return std::unique_ptr<VlcPlugin>(new VlcPlugin(std::move(impl)));
}

int VlcPlugin::playlistAdd(const std::string& address) {
    Impl& d = *impl_;
    if (address.empty()) return -1;
    vlc_media* m = address.find("://") != std::string::npos
                       ? d.lib->media_new_location(d.instance, address.c_str())
                       : d.lib->media_new_path(d.instance, address.c_str());
    if (!m) return -1;
    // libvlc wants the list locked around adding and counting. Holding one lock over both makes
    // the index that of this item: with two items already queued, the count becomes 3 and the
    // index 2.
    d.lib->list_lock(d.list);
    const int added = d.lib->list_add_media(d.list, m);
    const int index = added == 0 ? d.lib->list_count(d.list) - 1 : -1;
    d.lib->list_unlock(d.list);
    // The list keeps its own reference to an item it took, so ours is given up whether or not the
    // add worked.
    d.lib->media_release(m);
    return index;
}

void VlcPlugin::playlistPlay() {
    // Reset before playing starts; afterwards it could wipe out a picture that a libvlc thread has
    // just reported.
    impl_->pictureShown = false;
    impl_->lib->list_player_play(impl_->listPlayer);
}

bool VlcPlugin::failed() const {
    // An address that refuses or holds nothing playable ends at once, without a picture.
    const int state = impl_->lib->player_get_state(impl_->player);
    // An error counts whatever was shown before it, while an end counts only if no frame has come
    // since the last playlistPlay.
    return state == kVlcStateError || (state == kVlcStateEnded && !impl_->pictureShown);
}

bool VlcPlugin::pictureShown() const {
    return impl_->pictureShown;
}

void VlcPlugin::playlistStop() {
    impl_->lib->list_player_stop(impl_->listPlayer);
}

int VlcPlugin::playlistCount() const {
    Impl& d = *impl_;
    d.lib->list_lock(d.list);
    const int n = d.lib->list_count(d.list);
    d.lib->list_unlock(d.list);
    return n;
}

bool VlcPlugin::isPlaying() const {
    return impl_->lib->list_player_is_playing(impl_->listPlayer) != 0;
}

QWidget* VlcPlugin::screen() {
    // Made again if a parent has deleted the earlier one. A new screen is black until the next
    // frame arrives, as frames are not kept for it.
    if (!impl_->screen) impl_->screen = new VlcScreen;
    return impl_->screen;
}

}  // namespace tolvane::platform
