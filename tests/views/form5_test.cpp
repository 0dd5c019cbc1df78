// The behind-the-scenes video window: the plug-in's steps with the media double, a generated
// video played through the real libvlc, and the window without the plug-in.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTemporaryDir>

#include "platform/media/QtMedia.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/media/VlcPlugin.h"
#include "support/FormTestBed.h"
#include "support/HttpServer.h"
#include "support/Peers.h"
#include "views/Form5.h"
#include "views/VideoFixtures.h"
#include "views/VideoWindow.h"
#include "views/WebAddresses.h"

namespace {

using namespace tolvane;
using ui::Form5;

TEST(Form5, LoadAddsThePluginSizesShowsAndPlaysTheAddress) {
    test::FormTestBed bed;
    platform::ScriptedMedia media;
    bed.services.media = &media;
    bed.forms.state<views::WebAddresses>().behindTheScenesVideo = "http://127.0.0.1:9/video/42";
    // The plug-in is sized and made visible before it is given the address.
    std::vector<std::string> notes;
    media.onPluginCall = videotest::noteControlAtEachCall<Form5>(bed.forms, notes);
    Form5& f = bed.forms.show<Form5>();
    EXPECT_EQ(f.Caption(), "Tolvane Behind The Scenes");
    EXPECT_EQ(f.Width(), 10095);
    EXPECT_EQ(f.Height(), 6270);
    EXPECT_EQ(f.Left(), (1920 * 15 - 10095) / 2);  // centred: no window owns it
    EXPECT_EQ(f.Top(), (1080 * 15 - 6270) / 2);
    ASSERT_TRUE(f.vlcControl);
    EXPECT_EQ(f.vlcControl->Name(), "vlcControl");
    EXPECT_EQ(f.vlcControl->Height(), 6000);
    EXPECT_EQ(f.vlcControl->Width(), 10000);
    EXPECT_TRUE(f.vlcControl->Visible());
    EXPECT_FALSE(f.lblNotPlaying);
    EXPECT_EQ(media.log,
              (std::vector<std::string>{"P1 created", "P1 playlist.add=http://127.0.0.1:9/video/42",
                                        "P1 playlist.play"}));
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "P1 playlist.add=http://127.0.0.1:9/video/42 6000x10000 visible",
                         "P1 playlist.play 6000x10000 visible"}));
    media.onPluginCall = nullptr;
    // Closing the window destroys the plug-in with it.
    bed.forms.unload<Form5>();
    EXPECT_EQ(media.log.back(), "P1 destroyed");
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST(Form5, PlaysAGeneratedVideoThroughLibvlc) {
    QTemporaryDir dir;
    const QString video = dir.filePath("scenes.y4m");
    ASSERT_TRUE(videotest::writeY4m(video, 100, 81, 90, 240));  // red
    test::FormTestBed bed;
    platform::QtMedia media(platform::kLibVlcName, {"--aout=adummy"});
    bed.services.media = &media;
    bed.forms.state<views::WebAddresses>().behindTheScenesVideo = video.toStdString();
    Form5& f = bed.forms.show<Form5>();
    ASSERT_TRUE(f.vlcControl) << (f.lblNotPlaying ? f.lblNotPlaying->Caption() : "");
    EXPECT_EQ(f.vlcControl->playlist_itemCount(), 1);
    // libvlc decodes on its own threads: wait (bounded) until the frames show in the window.
    EXPECT_TRUE(tolvane::testing::pumpUntil(
        bed.loop, [&] { return videotest::near(videotest::pixelAt(f, 333, 200), 255, 0, 0); },
        20000))
        << videotest::pixelAt(f, 333, 200).name().toStdString();
    EXPECT_TRUE(f.vlcControl->playlist_isPlaying());
    // A video that plays is not reported as silent.
    bed.advance(views::kVideoNoAnswerMs);
    EXPECT_FALSE(f.lblNotPlaying);
    EXPECT_TRUE(f.vlcControl->Visible());
    bed.forms.unload<Form5>();
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// An address where nothing listens: instead of a black screen the window says so.
TEST(Form5, AnAddressThatCannotBeReachedIsSaid) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const std::string address =
        "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/video/42";
    closed.close();
    test::FormTestBed bed;
    platform::QtMedia media(platform::kLibVlcName, {"--aout=adummy"});
    bed.services.media = &media;
    bed.forms.state<views::WebAddresses>().behindTheScenesVideo = address;
    Form5& f = bed.forms.show<Form5>();
    ASSERT_TRUE(f.vlcControl);
    // libvlc tries on its own threads: wait (bounded) until it has given up.
    ASSERT_TRUE(tolvane::testing::pumpUntil(
        bed.loop, [&] { return f.vlcControl->plugin().failed(); }, 20000));
    EXPECT_FALSE(f.lblNotPlaying);
    bed.advance(views::kVideoWatchMs);
    ASSERT_TRUE(f.lblNotPlaying);
    EXPECT_EQ(f.lblNotPlaying->Caption(),
              "The video cannot be played: " + address + " cannot be reached.");
    EXPECT_TRUE(f.lblNotPlaying->Visible());
    // Across the middle of the player's black screen.
    EXPECT_EQ(f.lblNotPlaying->Top(), 6000 / 2 - 300);
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// A server that takes the request and never answers: after 15 seconds the window says so over
// the black screen (the video may still come).
TEST(Form5, AnAddressThatNeverAnswersIsSaidAfter15Seconds) {
    tolvane::testing::HttpServer http;
    ASSERT_TRUE(http.start());
    http.route("/video/42", tolvane::testing::HttpServer::Response::hang());
    const std::string address = http.url("/video/42");
    test::FormTestBed bed;
    platform::QtMedia media(platform::kLibVlcName, {"--aout=adummy"});
    bed.services.media = &media;
    bed.forms.state<views::WebAddresses>().behindTheScenesVideo = address;
    Form5& f = bed.forms.show<Form5>();
    ASSERT_TRUE(f.vlcControl);
    ASSERT_TRUE(tolvane::testing::pumpUntil(
        bed.loop, [&] { return http.hits("/video/42") > 0; }, 20000));
    bed.advance(views::kVideoNoAnswerMs - views::kVideoWatchMs);
    EXPECT_FALSE(f.lblNotPlaying);
    bed.advance(views::kVideoWatchMs);
    ASSERT_TRUE(f.lblNotPlaying);
    EXPECT_EQ(f.lblNotPlaying->Caption(),
              "The video has not started: " + address +
                  " has not answered for 15 seconds. It shows here if it comes.");
    EXPECT_FALSE(f.vlcControl->plugin().failed());
    bed.forms.unload<Form5>();
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// Without the plug-in (libvlc not installed) the window says so and the program goes on.
TEST(Form5, WithoutThePluginTheWindowSaysWhy) {
    test::FormTestBed bed;
    platform::QtMedia media("libvlc-not-installed.so.5");
    bed.services.media = &media;
    Form5& f = bed.forms.show<Form5>();
    EXPECT_FALSE(f.vlcControl);
    ASSERT_TRUE(f.lblNotPlaying);
    EXPECT_TRUE(f.lblNotPlaying->Visible());
    EXPECT_NE(f.lblNotPlaying->Caption().find("The video cannot be played here"),
              std::string::npos);
    EXPECT_NE(f.lblNotPlaying->Caption().find("libvlc-not-installed.so.5"), std::string::npos)
        << f.lblNotPlaying->Caption();
    EXPECT_TRUE(f.Visible());
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// An address that the player refuses is said, not a reason to end the program.
TEST(Form5, AnAddressThePlayerRefusesIsSaid) {
    test::FormTestBed bed;
    platform::QtMedia media(platform::kLibVlcName, {"--aout=adummy"});
    bed.services.media = &media;
    bed.forms.state<views::WebAddresses>().behindTheScenesVideo = "";
    Form5& f = bed.forms.show<Form5>();
    ASSERT_TRUE(f.lblNotPlaying);
    EXPECT_EQ(f.lblNotPlaying->Caption(),
              "The video cannot be played: the player does not take the address \"\".");
    ASSERT_TRUE(f.vlcControl);
    EXPECT_FALSE(f.vlcControl->Visible());
    EXPECT_FALSE(f.vlcControl->playlist_isPlaying());
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

}  // namespace
