// The built-in sounds and pictures: every byte count and header field of the sixteen sounds,
// the repetition of the single stroke, and each picture's size and format.
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>

#include "chimes/ClockPictures.h"
#include "chimes/Embed.h"
#include "platform/sound/SoundOutput.h"

using namespace tolvane;

namespace {

// Copies the bytes with memcpy because a field may start at an offset that is not aligned for an
// integer. The value comes out in the host's byte order, so it matches the file's little-endian
// fields only on a little-endian machine. Nothing checks the range: callers assert the size first.
std::uint32_t le32(const QByteArray& b, int at) {
    std::uint32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
std::uint16_t le16(const QByteArray& b, int at) {
    std::uint16_t v;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}

}  // namespace

TEST(ChimeSounds, EverySoundHasTheFixedLayoutAndItsDataLength) {
    // Indexed directly by sound id, so slot 0 is only a filler. Entries 1 to 11 are multiples of
    // the first, e.g. 3 * 143312 = 429936.
    const std::uint32_t lengths[17] = {0,       143312,  286624,  429936,  573248,  716560,
                                       859872,  1003184, 1146496, 1289808, 1433120, 1576432,
                                       1455168, 330950,  331538,  415756,  441128};
    for (int id = 1; id <= 16; ++id) {
        SCOPED_TRACE("sound " + std::to_string(id));
        const QByteArray w = chimes::soundResource(id);
        const std::uint32_t n = lengths[id];
        const int trailer = (id == 13 || id == 14) ? 2 : 0;
        // The samples start at byte 56: 12 bytes of RIFF and WAVE, 24 of fmt, 12 of fact and 8 of
        // data header. This has to be an ASSERT, since the reads below use fixed offsets.
        ASSERT_EQ(w.size(), qsizetype(56 + n + trailer));
        EXPECT_EQ(w.left(4), "RIFF");
        // The RIFF size leaves out its own first 8 bytes, hence 56 - 8 + n. It does not count the
        // two trailing bytes of sounds 13 and 14 either.
        EXPECT_EQ(le32(w, 4), 48 + n);
        EXPECT_EQ(w.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(le32(w, 16), 16u);
        EXPECT_EQ(le16(w, 20), 1);  // PCM
        EXPECT_EQ(le16(w, 22), 2);  // channels
        EXPECT_EQ(le32(w, 24), 11025u);
        // 11025 frames a second times 2 bytes a frame (two channels of 8 bits).
        EXPECT_EQ(le32(w, 28), 22050u);
        EXPECT_EQ(le16(w, 32), 2);
        EXPECT_EQ(le16(w, 34), 8);
        EXPECT_EQ(w.mid(36, 4), "fact");
        EXPECT_EQ(le32(w, 40), 4u);
        // The fact chunk counts frames, not bytes: sound 1 has 143312 / 2 = 71656, about 6.5 s at
        // 11025 a second.
        EXPECT_EQ(le32(w, 44), n / 2);
        EXPECT_EQ(w.mid(48, 4), "data");
        EXPECT_EQ(le32(w, 52), n);
        if (trailer) {
            EXPECT_EQ(w.right(2), QByteArray(2, '\0'));
        }
        // Something sounds: the samples are not all silence.
        const QByteArray data = w.mid(56, n);
        // Eight-bit PCM is unsigned, so silence is the midpoint 0x80, not 0.
        EXPECT_GT(data.count(char(0x80)), 0);
        EXPECT_LT(data.count(char(0x80)), data.size() / 2);
        platform::WaveFormat f;
        ASSERT_TRUE(platform::parseWave(w, f));
        // The parser must return the data chunk alone, without the trailing bytes.
        EXPECT_EQ(f.samples.size(), qsizetype(n));
    }
}

TEST(ChimeSounds, TheHourStrikesTwoToElevenAreTheSingleStrokeRepeated) {
    // Taking everything after the header gives pure samples here, because sounds 1 to 11 have no
    // trailing bytes.
    const QByteArray one = chimes::soundResource(1).mid(56);
    for (int id = 2; id <= 11; ++id) {
        const QByteArray data = chimes::soundResource(id).mid(56);
        // Checked first so that each slice below is a whole stroke; mid() past the end would
        // return a shorter array.
        ASSERT_EQ(data.size(), one.size() * id);
        for (int k = 0; k < id; ++k)
            EXPECT_TRUE(data.mid(k * one.size(), one.size()) == one) << id << " stroke " << k;
    }
    // Twelve is a sound of its own, shorter than eleven.
    EXPECT_LT(chimes::soundResource(12).size(), chimes::soundResource(11).size());
}

TEST(ChimeSounds, IdsOutsideOneToSixteenHaveNoSound) {
    // Both neighbours of the valid range, a negative id and the largest signed 16-bit value.
    for (int id : {-1, 0, 17, 32767}) EXPECT_TRUE(chimes::soundResource(id).isEmpty()) << id;
}

TEST(ClockPictures, EachPictureHasItsSizeAnd24BitPixels) {
    struct Case {
        const char* name;
        int w, h;
    };
    std::vector<Case> cases{
        {"face_day", 505, 517},   {"face_night", 505, 517}, {"hour_hand", 55, 234},
        {"minute_hand", 36, 463}, {"countdown", 232, 116},  {"tolvane_back", 1001, 830},
        {"pro_back", 1018, 743},  {"pro2_back", 1018, 766}, {"colon", 7, 39},
        {"icon_hide", 12, 39},    {"icon_move", 12, 39},    {"icon_swap", 10, 39},
        {"icon_help", 10, 39},    {"icon_exit", 12, 39}};
    // A null name marks a digit picture; the loop below names these digit0 to digit9 in turn.
    for (int d = 0; d < 10; ++d) cases.push_back({nullptr, 17, 39});
    int digit = 0;
    for (const Case& c : cases) {
        // The counter moves only for null names, as the conditional evaluates just the branch it
        // picks.
        const std::string name = c.name ? c.name : "digit" + std::to_string(digit++);
        SCOPED_TRACE(name);
        QFile f(QString::fromStdString(":/chimes/pictures/" + name + ".bmp"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bmp = f.readAll();
        // A 14-byte file header plus a 40-byte info header; the field reads below stay inside
        // these 54 bytes.
        ASSERT_GT(bmp.size(), 54);
        EXPECT_EQ(bmp.left(2), "BM");
        EXPECT_EQ(static_cast<int>(le32(bmp, 18)), c.w);
        EXPECT_EQ(static_cast<int>(le32(bmp, 22)), c.h);
        EXPECT_EQ(le16(bmp, 28), 24);  // bits per pixel
        // The loader must find the picture under the same name and agree with the width in the
        // file.
        EXPECT_EQ(chimes::clockPicture(name).widthPx(), c.w);
    }
}

// bmp_rotate leaves the face untouched wherever a hand picture is pure white, so the ground must
// be exactly white, and a white pixel inside the hand would show as a hole.
TEST(ClockPictures, HandsAreUprightOnPureWhiteWithNoPureWhiteInTheHand) {
    for (const char* name : {"hour_hand", "minute_hand"}) {
        SCOPED_TRACE(name);
        const QImage img = chimes::clockPicture(name).image();
        const int cx = img.width() / 2;
        // The corners are the white ground; the pivot and the tip above it are the hand.
        EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1) & 0xFFFFFF, 0xFFFFFFu);
        // The mask drops the alpha byte, so only the colour is compared. The picture's centre is
        // the pivot, e.g. (27, 117) in the 55 x 234 hour hand.
        EXPECT_NE(img.pixel(cx, img.height() / 2) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_NE(img.pixel(cx, 20) & 0xFFFFFF, 0xFFFFFFu);
        // Below the tail there is only white: the hand points up.
        EXPECT_EQ(img.pixel(cx, img.height() - 3) & 0xFFFFFF, 0xFFFFFFu);
    }
}
