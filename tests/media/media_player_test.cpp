/*
 * Tests media playback in layers: the scripted service that logs calls, the window control that
 * passes calls to a player, and the Qt service with its real players. A window takes its media
 * service from the test bed, so the same window runs with the double, with Qt or with none. The Qt
 * tests need no sound to be heard: they look at addresses, widgets and the failure to play.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/media/MediaPlayerControl.h"
#include "platform/media/QtMedia.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/ui/Ui.h"
#include "support/FormTestBed.h"
#include "support/Peers.h"

using namespace tolvane;
using platform::ScriptedMedia;

namespace {

class PlayerWindow : public ui::Form {
  public:
    explicit PlayerWindow(ui::FormContext& ctx) : Form(ctx, "PlayerWindow") {
        // The position is in twips, 15 to a pixel: 3960, 0, 7815, 1455 becomes 264, 0, 521, 97,
        // which the screen test below expects.
        WindowsMediaPlayer1.Move(3960, 0, 7815, 1455);
        WindowsMediaPlayer1.setVisible(false);
    }
    ui::MediaPlayerControl WindowsMediaPlayer1{*this, "WindowsMediaPlayer1"};
};

}  // namespace

TEST(ScriptedMedia, RecordsEveryCallOfEveryPlayerInOrder) {
    ScriptedMedia media;
    auto a = media.createPlayer();
    auto b = media.createPlayer();
    a->setUrl("http://127.0.0.1:1/a.mp3");
    a->play();
    b->stop();
    a->stop();
    EXPECT_FALSE(a->isPlaying());
    // Destroying a player is logged and also takes it off the players list, so that only the first
    // is left below.
    b.reset();
    EXPECT_EQ(media.log, (std::vector<std::string>{"#1 created", "#2 created",
                                                   "#1 url=http://127.0.0.1:1/a.mp3", "#1 play",
                                                   "#2 stop", "#1 stop", "#2 destroyed"}));
    ASSERT_EQ(media.players.size(), 1u);
    EXPECT_EQ(media.players[0]->number(), 1);
}

// A player without an address accepts play but does not count as playing. Once it has one, the
// double reports playing at once, without looking for the file.
TEST(ScriptedMedia, PlayWithoutAnAddressPlaysNothing) {
    ScriptedMedia media;
    auto p = media.createPlayer();
    p->play();
    EXPECT_FALSE(p->isPlaying());
    p->setUrl("beep.mp3");
    p->play();
    EXPECT_TRUE(p->isPlaying());
}

TEST(MediaPlayerControl, PassesTheWindowsCallsToItsPlayer) {
    test::FormTestBed bed;
    ScriptedMedia media;
    bed.services.media = &media;
    auto& w = bed.forms.get<PlayerWindow>();
    // A stop before there is any address is passed on like every other call and shows up in the
    // log.
    w.WindowsMediaPlayer1.controls_stop();
    w.WindowsMediaPlayer1.setURL("http://127.0.0.1:9/radio");
    w.WindowsMediaPlayer1.controls_play();
    EXPECT_EQ(w.WindowsMediaPlayer1.URL(), "http://127.0.0.1:9/radio");
    EXPECT_TRUE(w.WindowsMediaPlayer1.isPlaying());
    EXPECT_EQ(media.log, (std::vector<std::string>{"#1 created", "#1 stop",
                                                   "#1 url=http://127.0.0.1:9/radio", "#1 play"}));
    // Unloading the window destroys the player, which ends playback.
    bed.forms.unload<PlayerWindow>();
    // The window and its control are gone by now, so the check reads the log, which belongs to the
    // service and outlives them.
    EXPECT_EQ(media.log.back(), "#1 destroyed");
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// The bed is given no media service here. The control still remembers the address it was given,
// and play does nothing instead of failing.
TEST(MediaPlayerControl, AWindowWithoutAMediaServicePlaysNothing) {
    test::FormTestBed bed;
    auto& w = bed.forms.get<PlayerWindow>();
    w.WindowsMediaPlayer1.setURL("x.mp3");
    w.WindowsMediaPlayer1.controls_play();
    EXPECT_EQ(w.WindowsMediaPlayer1.URL(), "x.mp3");
    EXPECT_FALSE(w.WindowsMediaPlayer1.isPlaying());
}

TEST(QtMedia, AddressesBecomeUrls) {
    struct Case {
        std::string address;
        QUrl url;
    } cases[] = {
        {"http://127.0.0.1:8000/stream.mp3", QUrl("http://127.0.0.1:8000/stream.mp3")},
        {"file:///tmp/a b.mp3", QUrl("file:///tmp/a b.mp3")},
        {"/tmp/beep.mp3", QUrl::fromLocalFile("/tmp/beep.mp3")},
        {"", QUrl()},
    };
    // A plain absolute path becomes a file URL, an address with a scheme stays what it is, and an
    // empty one gives an empty URL rather than the current folder.
    for (const Case& c : cases) EXPECT_EQ(platform::mediaUrlFrom(c.address), c.url) << c.address;
    // A relative file is taken from the current folder.
    const QUrl rel = platform::mediaUrlFrom("1.mp3");
    EXPECT_TRUE(rel.isLocalFile());
    EXPECT_TRUE(rel.toLocalFile().endsWith("/1.mp3"));
    EXPECT_TRUE(QDir::isAbsolutePath(rel.toLocalFile()));
}

TEST(QtMedia, TheScreenIsMadeOnRequestInTheWindowAndGoesWithThePlayer) {
    test::FormTestBed bed;
    platform::QtMedia media;
    bed.services.media = &media;
    auto& w = bed.forms.get<PlayerWindow>();
    QWidget* screen = w.WindowsMediaPlayer1.widget();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->geometry(), QRect(264, 0, 521, 97));
    EXPECT_FALSE(w.WindowsMediaPlayer1.Visible());
    w.WindowsMediaPlayer1.setVisible(true);
    // isVisibleTo tells whether the screen would show if the window did, so the result does not
    // depend on the window being on the display.
    EXPECT_TRUE(screen->isVisibleTo(w.clientWidget()));
    EXPECT_EQ(screen->findChildren<QPushButton*>().size(), 2);
    // A QPointer turns null when its object is deleted, so it can be asked after the unload, when
    // the plain pointer can no longer be used.
    QPointer<QWidget> guard(screen);
    bed.forms.unload<PlayerWindow>();
    EXPECT_TRUE(guard.isNull());

    // A player that is only heard makes no widgets at all.
    auto soundOnly = media.createPlayer();
    soundOnly->setUrl("/nonexistent/beep.mp3");
    // createPlayer returns the general interface; the cast reaches the Qt player behind it, and
    // holds because this service made it.
    auto& qt = static_cast<platform::QtMediaPlayer&>(*soundOnly);
    EXPECT_EQ(qt.source(), QUrl::fromLocalFile("/nonexistent/beep.mp3"));
    // No video output: no screen was asked for, so none was made.
    EXPECT_EQ(qt.player().videoOutput(), nullptr);
    soundOnly->stop();  // harmless when nothing plays
    EXPECT_FALSE(soundOnly->isPlaying());
}

// A local file that is missing or holds no sound plays nothing: the player stops by itself,
// its screen says it cannot play, and a later play tries again and fails the same way.
TEST(QtMedia, ALocalFileThatCannotBeDecodedPlaysNothingAndSaysSo) {
    test::FormTestBed bed;
    platform::QtMedia media;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile text(dir.filePath(QStringLiteral("notes.mp3")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a sound at all, only some words\n");
    // Closing writes the buffered text out, so the player finds the words in the file.
    text.close();
    const std::string files[] = {"/nonexistent/beep.mp3", text.fileName().toStdString()};
    for (const std::string& file : files) {
        auto player = media.createPlayer();
        QWidget* screen = player->screen();
        ASSERT_NE(screen, nullptr);
        // Looks the label up at each call, so it gives the text of that moment. The screen goes
        // with the player, so this is valid only within one round of the loop.
        const auto status = [&] { return screen->findChildren<QLabel*>().front()->text(); };
        player->setUrl(file);
        // The second round plays again with the same address, to show that a failure does not
        // leave the player stuck.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            player->play();
            // Qt reports the failure through events, so the loop has to run until the player has
            // stopped. The wait ends as soon as it has, and after 15 seconds at the latest.
            EXPECT_TRUE(tolvane::testing::pumpUntil(
                bed.loop, [&] { return !player->isPlaying(); }, 15000))
                << file << " attempt " << attempt;
            EXPECT_TRUE(status().startsWith(QStringLiteral("Cannot play: file://")))
                << file << " attempt " << attempt << ": " << status().toStdString();
        }
    }
}
