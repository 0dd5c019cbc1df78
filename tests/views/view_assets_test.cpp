// The pictures and sounds of the speaking clock and countdown views, as the build made them:
// the design pictures built into the program at the sizes the windows were laid out for, and
// the files beside the program in the formats the views read.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <string>

#include "views/ViewFiles.h"

namespace tolvane::viewtest {
namespace {

TEST(ViewAssets, DesignPicturesAreBuiltInAtTheirSizes) {
    struct Case {
        const char* name;
        int w, h;
    };
    const Case cases[] = {{"skyline", 1024, 768}, {"sleigh", 330, 105},    {"spaceship", 380, 92},
                          {"airliner", 210, 70},  {"spacecraft", 297, 47}, {"moon", 64, 63},
                          {"figure", 53, 78},     {"greeting", 314, 145}};
    for (const Case& c : cases) {
        const ui::StdPicture p = views::designPicture(c.name);
        EXPECT_EQ(p.widthPx(), c.w) << c.name;
        EXPECT_EQ(p.heightPx(), c.h) << c.name;
    }
    EXPECT_FALSE(views::designPicture("countdown").isEmpty());
    EXPECT_TRUE(views::designPicture("no such picture").isEmpty());
}

TEST(ViewAssets, PicturesBesideTheProgramAreBitmapsThatDiffer) {
    const std::string dir = TOLVANE_BINARY_DIR;
    QImage previous;
    for (const char* name :
         {"scene.bmp", "1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp", "6.bmp", "7.bmp", "8.bmp"}) {
        QFile f(QString::fromStdString(dir + "/" + name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(f.read(2), QByteArray("BM")) << name;
        const QImage img(QString::fromStdString(dir + "/" + name));
        EXPECT_EQ(img.size(), QSize(1024, 768)) << name;
        EXPECT_NE(img, previous) << name;
        previous = img;
    }
}

TEST(ViewAssets, SoundsBesideTheProgramAreMp3) {
    for (const char* name : {"beep.mp3", "1.mp3"}) {
        QFile f(QString::fromStdString(std::string(TOLVANE_BINARY_DIR) + "/" + name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray head = f.read(2);
        // An MPEG audio frame starts with eleven set bits; layer III, no ID3 tag.
        ASSERT_EQ(head.size(), 2);
        EXPECT_EQ(static_cast<unsigned char>(head[0]), 0xFF) << name;
        EXPECT_EQ(static_cast<unsigned char>(head[1]) & 0xE6, 0xE2) << name;
    }
    EXPECT_GT(QFile(QString(TOLVANE_BINARY_DIR) + "/1.mp3").size(),
              QFile(QString(TOLVANE_BINARY_DIR) + "/beep.mp3").size() * 5);
}

}  // namespace
}  // namespace tolvane::viewtest
