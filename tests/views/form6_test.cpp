// The live stream window: the plug-in's steps with the media double, a generated video
// streamed from a loopback HTTP server through the real libvlc, and the window without the
// plug-in.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/media/QtMedia.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/media/VlcPlugin.h"
#include "support/FormTestBed.h"
#include "support/HttpServer.h"
#include "support/Peers.h"
#include "views/Form6.h"
#include "views/VideoFixtures.h"
#include "views/WebAddresses.h"

namespace {

using namespace tolvane;
using ui::Form6;

TEST(Form6, LoadAddsThePluginSizesShowsAndPlaysTheStream) {
    test::FormTestBed bed;
    platform::ScriptedMedia media;
    bed.services.media = &media;
    // The addresses are filled in before the window is shown, because its load step reads them.
    auto& a = bed.forms.state<views::WebAddresses>();
    a.liveStream = "http://127.0.0.1:9/live/master.m3u8";
    a.liveStreamProgramme = "Test Programme - Live";
    // The plug-in is sized and made visible before it is given the address.
    std::vector<std::string> notes;
    media.onPluginCall = videotest::noteControlAtEachCall<Form6>(bed.forms, notes);
    Form6& f = bed.forms.show<Form6>();
    // The title is the programme name set above, not a fixed text.
    EXPECT_EQ(f.Caption(), "Test Programme - Live");
    EXPECT_EQ(f.BackColor(), ui::vbBlack);
    EXPECT_EQ(f.Width(), 10095);
    EXPECT_EQ(f.Height(), 6270);
    EXPECT_FALSE(f.window()->windowIcon().isNull());
    ASSERT_TRUE(f.vlcControl);
    EXPECT_EQ(f.vlcControl->Height(), 4500);
    EXPECT_EQ(f.vlcControl->Width(), 6500);
    EXPECT_TRUE(f.vlcControl->Visible());
    EXPECT_EQ(media.log, (std::vector<std::string>{
                             "P1 created", "P1 playlist.add=http://127.0.0.1:9/live/master.m3u8",
                             "P1 playlist.play"}));
    // The notes give height before width: 4500x6500 is a control 6500 twips wide.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "P1 playlist.add=http://127.0.0.1:9/live/master.m3u8 4500x6500 visible",
                         "P1 playlist.play 4500x6500 visible"}));
    // Taken away before the unload, so that no note is asked of a window that is closing;
    // media.log goes on recording by itself.
    media.onPluginCall = nullptr;
    bed.forms.unload<Form6>();
    EXPECT_EQ(media.log.back(), "P1 destroyed");
}

TEST(Form6, PlaysAStreamFromALoopbackServerThroughLibvlc) {
    QTemporaryDir dir;
    const QString video = dir.filePath("live.y4m");
    ASSERT_TRUE(videotest::writeY4m(video, 100, 41, 240, 110));  // blue
    tolvane::testing::HttpServer http;
    ASSERT_TRUE(http.start());
    // The route has to exist before the window is shown, since showing it starts the player.
    http.route("/live.y4m", tolvane::testing::HttpServer::Response::file(video.toStdString(),
                                                                         "video/x-yuv4mpeg"));
    test::FormTestBed bed;
    // The dummy audio output lets libvlc play on a machine without a sound device.
    platform::QtMedia media(platform::kLibVlcName, {"--aout=adummy"});
    bed.services.media = &media;
    bed.forms.state<views::WebAddresses>().liveStream = http.url("/live.y4m");
    Form6& f = bed.forms.show<Form6>();
    // If the plug-in could not be made, the label's text explains the failure; the label may be
    // missing too, hence the check before reading it.
    ASSERT_TRUE(f.vlcControl) << (f.lblNotPlaying ? f.lblNotPlaying->Caption() : "");
    // The plug-in's 6500 x 4500 twips: its middle at (217, 150) pixels.
    EXPECT_TRUE(tolvane::testing::pumpUntil(
        bed.loop, [&] { return videotest::near(videotest::pixelAt(f, 217, 150), 0, 0, 255); },
        20000))
        << videotest::pixelAt(f, 217, 150).name().toStdString();
    // At least one request, not exactly one, because the player may open the address more than
    // once.
    EXPECT_GE(http.hits("/live.y4m"), 1);
    bed.forms.unload<Form6>();
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST(Form6, WithoutThePluginTheWindowSaysWhy) {
    // The bed's media service is left unset, so the window has nothing to make the plug-in with.
    test::FormTestBed bed;
    // No media service at all.
    Form6& f = bed.forms.show<Form6>();
    EXPECT_FALSE(f.vlcControl);
    // An ASSERT, because the next check reads through the label and would crash without it.
    ASSERT_TRUE(f.lblNotPlaying);
    // The message has to name the control that is missing, so the user can tell what to install.
    EXPECT_NE(f.lblNotPlaying->Caption().find("VideoLAN.VLCPlugin.2"), std::string::npos)
        << f.lblNotPlaying->Caption();
    // A missing plug-in is told in the window and does not count as a program failure.
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

}  // namespace
