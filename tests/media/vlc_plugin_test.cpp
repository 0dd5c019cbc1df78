// The VLC plug-in on the real libvlc (sound written to a file by libvlc's file output, so the
// test hears what it decoded), its creation failing cleanly without libvlc, and the control
// that windows add by class name.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/PluginControl.h"
#include "platform/media/QtMedia.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/media/VlcPlugin.h"
#include "platform/ui/Ui.h"
#include "support/FormTestBed.h"
#include "support/Peers.h"
#include "support/ToneWave.h"

using namespace tolvane;

namespace {

// The loudest 16-bit sample of what libvlc's file output wrote (after its 44-byte header).
int loudest(const QString& path) {
    // A file that is missing or cannot be opened counts as silence, so the test can poll this
    // before libvlc has created its output.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray b = f.readAll();
    int peak = 0;
    // The bound i + 1 < size skips a last odd byte, which a read in the middle of libvlc's writing
    // may leave, and a file of 44 bytes or fewer gives 0.
    for (qsizetype i = 44; i + 1 < b.size(); i += 2) {
        // Samples are little-endian: bytes 0x10 0x27 make 0x2710, which is 10000. Without the
        // unsigned casts, a low byte of 0x80 or more could be sign-extended and overwrite the high
        // byte in the OR.
        const auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(b[i]) |
                                                 (static_cast<std::uint8_t>(b[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

// A bare form whose only part is the plug-in control, which it owns. The pointer stays null until
// a test assigns the result of AddPluginControl, and unloading the form destroys the control with
// it.
class VideoWindow : public ui::Form {
  public:
    explicit VideoWindow(ui::FormContext& ctx) : Form(ctx, "VideoWindow") {}
    std::unique_ptr<ui::PluginControl> vlcControl;
};

}  // namespace

TEST(VlcPlugin, PlaysAGeneratedFileThroughLibvlc) {
    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.wav");
    const QString heard = dir.filePath("heard.wav");
    // A 16-bit mono tone at 660 Hz.
    ASSERT_TRUE(tolvane::testing::writeToneFile(tone, {22050, 1, 16, 660, 12000}, 1.0));
    std::string why;
    // The options send decoded sound to the file that loudest() reads and give video a dummy
    // output, so neither a sound device nor a screen is needed.
    auto plugin = platform::VlcPlugin::create(
        platform::kLibVlcName,
        {"--aout=afile", "--audiofile-file=" + heard.toStdString(), "--vout=vdummy"}, &why);
    ASSERT_TRUE(plugin) << why;
    EXPECT_FALSE(plugin->isPlaying());
    plugin->playlistStop();  // harmless before anything plays
    EXPECT_EQ(plugin->playlistAdd(tone.toStdString()), 0);
    EXPECT_EQ(plugin->playlistCount(), 1);
    plugin->playlistPlay();
    // The bed is here for its event loop alone. The wait below ends at the first peak above 10000;
    // until then a missing, empty or silent file gives a lower peak and keeps it pumping.
    test::FormTestBed bed;
    // libvlc decodes on its own threads: wait (bounded) until the tone reached the output.
    EXPECT_TRUE(tolvane::testing::pumpUntil(
        bed.loop, [&] { return loudest(heard) > 10000; }, 20000))
        << "peak " << loudest(heard);
    plugin->playlistStop();
    EXPECT_FALSE(plugin->isPlaying());
}

TEST(VlcPlugin, WithoutLibvlcCreationFailsAndSaysWhy) {
    std::string why;
    auto plugin = platform::VlcPlugin::create("libvlc-not-installed.so.5", {}, &why);
    EXPECT_FALSE(plugin);
    // Only the start of the reason is fixed, so further text after it does not fail the test.
    EXPECT_NE(why.find("libvlc (libvlc-not-installed.so.5) could not be loaded"), std::string::npos)
        << why;
}

TEST(PluginControl, AddedByClassNameHiddenThenSizedShownAndPlaying) {
    test::FormTestBed bed;
    platform::ScriptedMedia media;
    // The media service must be in place before the control is added; without one, creation raises
    // error 429.
    bed.services.media = &media;
    auto& w = bed.forms.get<VideoWindow>();
    w.vlcControl = ui::AddPluginControl(w, "VideoLAN.VLCPlugin.2", "vlcControl");
    ASSERT_TRUE(w.vlcControl);
    EXPECT_EQ(w.vlcControl->Name(), "vlcControl");
    EXPECT_FALSE(w.vlcControl->Visible());
    w.vlcControl->setHeight(6000);
    w.vlcControl->setWidth(10000);
    w.vlcControl->setVisible(true);
    EXPECT_EQ(w.vlcControl->playlist_add("http://127.0.0.1:9/live.m3u8"), 0);
    w.vlcControl->playlist_play();
    EXPECT_EQ(w.vlcControl->Height(), 6000);
    EXPECT_EQ(w.vlcControl->Width(), 10000);
    EXPECT_TRUE(w.vlcControl->playlist_isPlaying());
    // The whole log is compared, so sizing, showing and asking whether it plays must leave no
    // entry of their own.
    EXPECT_EQ(media.log, (std::vector<std::string>{"P1 created",
                                                   "P1 playlist.add=http://127.0.0.1:9/live.m3u8",
                                                   "P1 playlist.play"}));
    // Unloading destroys the control while the media double still exists: media is declared after
    // bed and so would be destroyed first at the end of the test. Only the log is read from here
    // on.
    bed.forms.unload<VideoWindow>();
    EXPECT_EQ(media.log.back(), "P1 destroyed");
}

TEST(PluginControl, CreationFailuresRaiseError429WithTheReason) {
    // One way for creation to fail. The expected text is the fixed sentence, the class name and
    // then the reason in brackets, whichever layer gave that reason.
    struct Case {
        const char* what;
        std::string className;
        bool withMedia;
        std::string failure;
        std::string expected;
    } cases[] = {
        {"libvlc missing", "VideoLAN.VLCPlugin.2", true, "libvlc (libvlc.so.5) could not be loaded",
         "ActiveX component can't create object: VideoLAN.VLCPlugin.2 (libvlc (libvlc.so.5) could "
         "not be loaded)"},
        {"unknown class", "Other.Plugin", true, "",
         "ActiveX component can't create object: Other.Plugin (no such class is installed)"},
        {"no media service", "VideoLAN.VLCPlugin.2", false, "",
         "ActiveX component can't create object: VideoLAN.VLCPlugin.2 (no media service)"},
    };
    for (const Case& c : cases) {
        // A new bed and media for each case, so no loaded form or scripted failure carries over.
        test::FormTestBed bed;
        platform::ScriptedMedia media;
        media.pluginFailure = c.failure;
        if (c.withMedia) bed.services.media = &media;
        auto& w = bed.forms.get<VideoWindow>();
        try {
            w.vlcControl = ui::AddPluginControl(w, c.className, "vlcControl");
            // This records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": created";
        } catch (const ui::RuntimeError& e) {
            EXPECT_EQ(e.number(), 429) << c.what;
            EXPECT_EQ(std::string(e.what()), c.expected) << c.what;
        }
        // The throw comes before the assignment, so the form's pointer must still be null.
        EXPECT_FALSE(w.vlcControl) << c.what;
    }
}

TEST(QtMedia, ThePluginOfAMissingLibvlcIsRefusedAndTheRealOneMade) {
    std::string why;
    // Constructing QtMedia with a missing library succeeds; the failure appears only when a
    // plug-in is asked for.
    platform::QtMedia missing("libvlc-not-installed.so.5");
    EXPECT_FALSE(missing.createPlugin("VideoLAN.VLCPlugin.2", &why));
    EXPECT_NE(why.find("could not be loaded"), std::string::npos) << why;
    platform::QtMedia real(platform::kLibVlcName, {"--aout=adummy", "--vout=vdummy"});
    EXPECT_FALSE(real.createPlugin("Some.Other.Class", &why));
    // The exact match also proves that the loading error left in why by the call above was
    // replaced.
    EXPECT_EQ(why, "no such class is installed");
    auto plugin = real.createPlugin("VideoLAN.VLCPlugin.2", &why);
    ASSERT_TRUE(plugin) << why;
    EXPECT_NE(plugin->screen(), nullptr);
}
