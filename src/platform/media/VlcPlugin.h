#pragma once
// The VLC plug-in: a media player with a playlist, on libvlc, which is loaded with dlopen when
// the first plug-in is created. Without libvlc (or with a libvlc that lacks what we use) no
// plug-in can be created, and the creation says why; the program goes on without it.
//
// Video is decoded into memory and painted by the plug-in's own screen widget, so it shows on
// any display (and renders headless); sound goes to libvlc's default output.
#include <memory>
#include <string>
#include <vector>

#include "platform/media/MediaPlayer.h"

namespace tolvane::platform {

class VlcLibrary;

class VlcPlugin : public MediaPlugin {
  public:
    ~VlcPlugin() override;

    // Creates a plug-in on the libvlc at libraryPath (a file name is looked up as dlopen
    // does), with extra libvlc arguments (tests send sound to a file: "--aout=afile" ...).
    // Null with the reason in *why when libvlc cannot be loaded or refuses to start.
    static std::unique_ptr<VlcPlugin> create(const std::string& libraryPath,
                                             const std::vector<std::string>& arguments,
                                             std::string* why);

    int playlistAdd(const std::string& address) override;
    void playlistPlay() override;
    void playlistStop() override;
    int playlistCount() const override;
    bool isPlaying() const override;
    QWidget* screen() override;
    bool failed() const override;
    bool pictureShown() const override;

  private:
    class Impl;
    explicit VlcPlugin(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The libvlc the program uses: the library of libvlc5.
inline constexpr const char* kLibVlcName = "libvlc.so.5";

}  // namespace tolvane::platform
