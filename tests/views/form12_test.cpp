// The New Year countdown view in virtual time: the buttons by date, the New Year's Day
// closing, the auto-scroll bands, the hub's fields, the picture area's proportions and the
// slideshow on a real folder with a scripted folder dialog.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <set>

#include "platform/folders/PictureFolders.h"
#include "views/Form12.h"
#include "views/ViewBed.h"

namespace tolvane::viewtest {
namespace {

using ui::Form12;

std::vector<ui::CommandButton*> cityButtons(Form12& f) {
    return {&f.London,  &f.Washington, &f.Sydney, &f.Moscow,
            &f.NewYork, &f.Paris,      &f.Rome,   &f.Berlin};
}

std::vector<views::SevenSegmentDigit*> digits(Form12& f) {
    return {&f.SevenSegment1, &f.SevenSegment2, &f.SevenSegment3,
            &f.SevenSegment4, &f.SevenSegment5, &f.SevenSegment6};
}

std::vector<ui::Label*> countdownLabels(Form12& f) {
    return {&f.Label1, &f.Label2, &f.Label4, &f.Label6, &f.Label9, &f.Label10};
}

// City pictures told apart by their width: "n.bmp" is 100 + n pixels wide.
void writeCities(ViewBed& v) {
    for (int n = 1; n <= 8; ++n) v.writePicture(std::to_string(n) + ".bmp", 100 + n, 75);
}

Form12& open(ViewBed& v) {
    auto& hub = v.hub.loadHub();
    hub.Timer6.setEnabled(false);  // the hub's fields stay as the test sets them
    return v.hub.bed.forms.show<Form12>();
}

TEST(Form12, OpenedOnAnOrdinaryDayShowsTheCityAndFolderButtons) {
    ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
    auto& f = open(v);
    for (auto* b : cityButtons(f)) EXPECT_TRUE(b->Visible()) << b->Name();
    for (auto* b : {&f.AutoScrollOn, &f.AutoScrollOff, &f.Command10, &f.Command2})
        EXPECT_TRUE(b->Visible()) << b->Name();
    for (auto* b : {&f.Command12, &f.Command1, &f.Command11}) EXPECT_FALSE(b->Visible());
    for (auto* l : countdownLabels(f)) EXPECT_FALSE(l->Visible()) << l->Name();
    for (auto* d : digits(f)) EXPECT_FALSE(d->Visible()) << d->Name();
    EXPECT_EQ(v.hub.settings.ReadSetting("AutoScroll", "Auto", "x"), "0");
    v.advance(1'600);  // the tick of 10:00:01.5
    EXPECT_EQ(f.Label4.Caption(), "291");
    EXPECT_EQ(f.Label10.Caption(), "13");
    EXPECT_EQ(f.SevenSegment1.DisplayNumber(), 1);
    EXPECT_EQ(f.SevenSegment6.DisplayNumber(), 1);
}

TEST(Form12, OpenedOnNewYearsEveShowsOnlyExit) {
    ViewBed v(epochMs(2024, 12, 31, 20, 0, 0));
    auto& f = open(v);
    for (auto* b : cityButtons(f)) EXPECT_FALSE(b->Visible()) << b->Name();
    for (auto* b : {&f.AutoScrollOn, &f.AutoScrollOff, &f.Command10}) EXPECT_FALSE(b->Visible());
    EXPECT_TRUE(f.Command2.Visible());
    v.advance(1'100);
    EXPECT_TRUE(f.Label12.Visible());
    EXPECT_TRUE(f.Label13.Visible());
    EXPECT_EQ(f.Label4.Caption(), "0");
}

TEST(Form12, NewYearsDayShowsTheGreetingAndClosesTheViewInItsFirstHour) {
    struct Case {
        int y, mo, d, h, mi, s;
        int advanceMs;
        bool open, greeting;
    };
    const Case cases[] = {
        // The view's clock ticks in the middle of each second.
        {2023, 1, 1, 0, 1, 0, 1'600, true, true},    // 00:01:01.5
        {2023, 1, 1, 0, 1, 59, 2'600, false, true},  // 00:02:01.5 closes
        {2023, 1, 1, 1, 0, 1, 3'000, true, true},    // opened again after 01:00:00: stays
        {2024, 1, 2, 0, 30, 0, 1'600, false, true},  // 2 January of a leap year counts too
        {2024, 1, 1, 0, 30, 0, 1'600, true, false},  // 1 January of a leap year: 365 days
    };
    for (const Case& c : cases) {
        ViewBed v(epochMs(c.y, c.mo, c.d, c.h, c.mi, c.s));
        auto& f = open(v);
        v.advance(c.advanceMs);
        EXPECT_EQ(v.hub.bed.forms.isLoaded<Form12>(), c.open) << c.y << " " << c.h << ":" << c.mi;
        if (c.open) {
            EXPECT_EQ(f.Picture3.Visible(), c.greeting) << c.y << " " << c.h;
        }
        EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
    }
}

TEST(Form12, AutoScrollLoadsTheCityOfTheBandWithoutShowingIt) {
    ViewBed v(epochMs(2024, 3, 15, 10, 30, 10));
    writeCities(v);
    auto& f = open(v);
    f.AutoScrollOn.Click();
    EXPECT_EQ(v.hub.settings.ReadSetting("AutoScroll", "Auto", "x"), "1");
    v.advanceTo(10, 30, 15);  // minutesLeft 29: Moscow
    EXPECT_EQ(f.Image1.Picture().widthPx(), 104);
    EXPECT_FALSE(f.Image1.Visible());
    v.advanceTo(10, 35, 1);  // minutesLeft 24: no band
    f.Image1.setPicture(ui::StdPicture());
    v.advanceTo(10, 35, 15);
    EXPECT_TRUE(f.Image1.Picture().isEmpty());
    v.advanceTo(10, 52, 30);  // minutesLeft 7: Sydney
    EXPECT_EQ(f.Image1.Picture().widthPx(), 101);
    f.AutoScrollOff.Click();
    v.advanceTo(10, 55, 0);  // minutesLeft 4 would still be Sydney's band; the setting is off
    f.Image1.setPicture(ui::StdPicture());
    v.advance(500);
    EXPECT_TRUE(f.Image1.Picture().isEmpty());
}

// Auto-scroll reads its band's picture ten times a second: the file is decoded once and read
// again only when it changes (rewritten, replaced, or another city's band comes); a picture
// that did not change is not handed over anew, so nothing is repainted.
TEST(Form12, AutoScrollReadsACityPictureOncePerChangeOfTheFile) {
    ViewBed v(epochMs(2024, 3, 15, 10, 30, 10));
    writeCities(v);
    auto& f = open(v);
    f.Moscow.Click();  // the picture area shows
    f.AutoScrollOn.Click();
    views::ViewFiles& files = v.hub.bed.forms.state<views::ViewFiles>();
    v.advanceTo(10, 30, 15);  // minutesLeft 29: Moscow
    const std::int64_t reads = files.cities.reads();
    const qint64 key = f.Image1.Picture().image().cacheKey();
    EXPECT_EQ(f.Image1.Picture().widthPx(), 104);
    v.advance(60'000);  // six hundred ticks of the band
    EXPECT_EQ(files.cities.reads(), reads);
    EXPECT_EQ(f.Image1.Picture().image().cacheKey(), key);

    // The file rewritten with another size: the next tick shows the new picture.
    v.writePicture("4.bmp", 144, 75);
    v.advance(200);
    EXPECT_EQ(f.Image1.Picture().widthPx(), 144);
    EXPECT_EQ(files.cities.reads(), reads + 1);
    // Replaced by another file (a new inode) of the same size and time: read again too.
    const std::string path = v.dir.path() + "/4.bmp";
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    v.writePicture("new.bmp", 144, 75);
    const std::string fresh = v.dir.path() + "/new.bmp";
    struct timespec times[2] = {before.st_mtim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, fresh.c_str(), times, 0), 0);
    ASSERT_EQ(::rename(fresh.c_str(), path.c_str()), 0);
    v.advance(200);
    EXPECT_EQ(files.cities.reads(), reads + 2);

    // The next band's city.
    v.advanceTo(10, 36, 1);  // minutesLeft 23: London
    EXPECT_EQ(f.Image1.Picture().widthPx(), 103);
    // The file gone: the picture stays as it was.
    ASSERT_EQ(::remove((v.dir.path() + "/3.bmp").c_str()), 0);
    v.advance(500);
    EXPECT_EQ(f.Image1.Picture().widthPx(), 103);
    EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
}

TEST(Form12, CityButtonsShowTheirPictureAndMissingOnesLeaveTheAreaAsItWas) {
    ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
    v.writePicture("3.bmp", 103, 75);
    QFile bad(QString::fromStdString(v.dir.path() + "/4.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    auto& f = open(v);
    f.London.Click();
    EXPECT_TRUE(f.Image1.Visible());
    EXPECT_EQ(f.Image1.Picture().widthPx(), 103);
    f.Moscow.Click();  // unreadable
    EXPECT_EQ(f.Image1.Picture().widthPx(), 103);
    f.Paris.Click();  // missing
    EXPECT_EQ(f.Image1.Picture().widthPx(), 103);
    EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
}

// The load step doubles the design size (28260 x 14430 twips); no window may outgrow the
// screen's free area, so the doubled size is cut to it.
TEST(Form12, TheDoubledSizeIsCutToTheScreensFreeArea) {
    struct Case {
        int screenW, screenH;            // pixels
        int freeX, freeY, freeW, freeH;  // the free area, pixels
        int width, height;               // the window's, twips
    };
    const Case cases[] = {
        {1920, 1080, 0, 0, 1920, 1080, 1920 * 15,
         1080 * 15},  // twice the size would be 3768 x 1924
        {1920, 1080, 0, 32, 1920, 1048, 1920 * 15, 1048 * 15},  // a panel along the top
        {1280, 1024, 0, 0, 1280, 1024, 1280 * 15, 1024 * 15},
        {3840, 2160, 0, 0, 3840, 2160, 2 * 28260, 2 * 14430},  // room for the doubled size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " free " +
                     std::to_string(c.freeW) + "x" + std::to_string(c.freeH));
        ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
        v.hub.bed.forms.setScreenSizePx(c.screenW, c.screenH);
        v.hub.bed.forms.setAvailableAreaPx(c.freeX, c.freeY, c.freeW, c.freeH);
        auto& f = open(v);
        EXPECT_EQ(f.Width(), c.width);
        EXPECT_EQ(f.Height(), c.height);
        EXPECT_LE(f.window()->width(), c.freeW);
        EXPECT_LE(f.window()->height(), c.freeH);
    }
}

// The picture area keeps the proportions of "7.bmp" and fills the window's width (a wide
// picture) or height (a tall one), unless that would run past the other edge: the whole
// picture always shows.
TEST(Form12, ThePictureAreaKeepsTheProportionsOfSevenAndShowsItWhole) {
    struct Case {
        int pictureW, pictureH;   // "7.bmp", pixels; 0: no "7.bmp"
        int left, width, height;  // the picture area, twips, on the 1920 x 1080 window
    };
    const Case cases[] = {
        {1024, 768, 0, 16200 * 4 / 3, 16200},  // 4:3 by the width would be 1440 px high
        {400, 300, 0, 21600, 16200},           // the same proportions
        {300, 600, 0, 8100, 16200},            // tall: the height sets it
        {1000, 400, 0, 28800, 11520},          // wider than the window: the width sets it
        {1920, 1080, 0, 28800, 16200},         // the window's own proportions
        {0, 0, -120, 27840, 16425},            // nothing to keep: the design place stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictureW) + "x" + std::to_string(c.pictureH));
        ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
        if (c.pictureW > 0) v.writePicture("7.bmp", c.pictureW, c.pictureH);
        auto& f = open(v);
        ASSERT_EQ(f.Width(), 28800);
        ASSERT_EQ(f.Height(), 16200);
        EXPECT_EQ(f.Image1.Left(), c.left);
        EXPECT_EQ(f.Image1.Top(), 0);
        EXPECT_EQ(f.Image1.Width(), c.width);
        EXPECT_EQ(f.Image1.Height(), c.height);
        EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
    }
}

TEST(Form12, TheHubsCountsHideWhileItIsInitialising) {
    ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
    auto& f = open(v);
    auto& hub = v.hub.hub();
    hub.Timer2.setEnabled(false);  // it would hide Label22 again within 500 ms
    hub.Label7.setCaption("Satellites in use = 8");
    hub.Label11.setCaption("Satellites in view = 12");
    hub.Text33.setText("INITIALISING TIME SERVER");
    v.advance(1'100);
    EXPECT_FALSE(f.Label12.Visible());
    EXPECT_FALSE(f.Label13.Visible());
    hub.Text33.setText("USING SATELLITE TIME DATA");
    hub.Label22.setVisible(true);
    v.advance(1'000);
    EXPECT_TRUE(f.Label12.Visible());
    EXPECT_EQ(f.Label12.Caption(), "Satellites in use = 8");
    EXPECT_EQ(f.Label13.Caption(), "Satellites in view = 12");
    EXPECT_TRUE(f.Label22.Visible());
    hub.Label22.setVisible(false);
    v.advance(1'000);
    EXPECT_FALSE(f.Label22.Visible());
}

// A folder for the slideshow: pictures (one of them unreadable), files that are not
// pictures, a hidden picture and a sub-folder named like a picture.
struct SlideFolder {
    explicit SlideFolder(const std::string& base) : path(base + "/slides") {
        ::mkdir(path.c_str(), 0700);
        ::mkdir((path + "/sub.bmp").c_str(), 0700);
        picture("a.jpg", 201, "JPG");
        gif("b.GIF");
        picture("c.bmp", 203, "BMP");
        picture("d.jpeg", 204, "JPG");
        picture(".e.jpg", 205, "JPG");
        text("notes.txt");
        text("bad.bmp");
    }
    void picture(const std::string& name, int width, const char* format) {
        QImage img(width, 50, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(QString::fromStdString(path + "/" + name), format);
    }
    // A 1 x 1 GIF (Qt reads GIF but does not write it).
    void gif(const std::string& name) {
        static const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
                                              0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                              0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00,
                                              0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                              0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
        QFile f(QString::fromStdString(path + "/" + name));
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    void text(const std::string& name) {
        QFile f(QString::fromStdString(path + "/" + name));
        f.open(QIODevice::WriteOnly);
        f.write("words, not pixels");
    }
    std::string path;
};

TEST(Form12, TheFolderListHoldsThePicturesInListingOrder) {
    ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
    SlideFolder folder(v.dir.path());
    v.folders.answer = folder.path;
    auto& f = open(v);
    f.Command10.Click();
    EXPECT_EQ(v.folders.titles, std::vector<std::string>{"Set Working Folder"});
    std::vector<std::string> expected;
    for (const std::string& name : platform::listOrdinaryFiles(folder.path))
        if (name == "a.jpg" || name == "b.GIF" || name == "c.bmp" || name == "bad.bmp")
            expected.push_back(folder.path + "/" + name);
    ASSERT_EQ(expected.size(), 4u);
    ASSERT_TRUE(f.viewState().slideFiles);
    EXPECT_EQ(*f.viewState().slideFiles, expected);
    for (auto* b : {&f.Command12, &f.Command1, &f.Command11}) EXPECT_TRUE(b->Visible());
}

TEST(Form12, AFolderWithoutPicturesOrACancelledDialogShowsNoSlideshowButton) {
    for (bool cancelled : {false, true}) {
        ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
        const std::string empty = v.dir.path() + "/empty";
        ::mkdir(empty.c_str(), 0700);
        v.folders.answer = cancelled ? "" : empty;
        auto& f = open(v);
        f.Command10.Click();
        for (auto* b : {&f.Command12, &f.Command1, &f.Command11}) EXPECT_FALSE(b->Visible());
        if (cancelled) {
            EXPECT_FALSE(f.viewState().slideFiles);
        } else {
            EXPECT_EQ(*f.viewState().slideFiles, std::vector<std::string>{""});
        }
    }
}

TEST(Form12, TheSlideshowShowsEachPictureInTurnAndSkipsAnUnreadableOne) {
    ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
    SlideFolder folder(v.dir.path());
    v.folders.answer = folder.path;
    auto& f = open(v);
    f.AutoScrollOn.Click();
    f.Command10.Click();
    f.Command12.Click();
    EXPECT_EQ(v.hub.settings.ReadSetting("AutoScroll", "Auto", "x"), "0");
    for (auto* d : digits(f)) EXPECT_TRUE(d->Visible());
    EXPECT_TRUE(f.Image1.Visible());
    EXPECT_FALSE(f.Command2.Visible());
    EXPECT_TRUE(f.Command11.Visible());
    for (auto* b : cityButtons(f)) EXPECT_FALSE(b->Visible());
    const auto files = *f.viewState().slideFiles;
    std::vector<int> shown;
    for (std::size_t i = 0; i < files.size() + 2; ++i) {
        v.advance(10'000);
        shown.push_back(f.Image1.Picture().widthPx());
    }
    // Each readable picture in list order; the unreadable one leaves the previous picture.
    std::vector<int> expected;
    int last = 0;
    for (std::size_t i = 0; i < files.size() + 2; ++i) {
        const std::string& file = files[i % files.size()];
        const char name = file[file.size() - 5];
        if (name == 'a') last = 201;
        if (name == 'b') last = 1;
        if (name == 'c') last = 203;
        expected.push_back(last);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
    // Leaving the slideshow layout: the countdown labels show, the digits go.
    f.Command11.Click();
    EXPECT_FALSE(f.Timer50.Enabled());
    for (auto* l : countdownLabels(f)) EXPECT_TRUE(l->Visible()) << l->Name();
    for (auto* d : digits(f)) EXPECT_FALSE(d->Visible());
    EXPECT_TRUE(f.Command2.Visible());
    EXPECT_FALSE(f.Command11.Visible());
}

TEST(Form12, TheHidingSlideshowHidesTimeAndCountdown) {
    ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
    SlideFolder folder(v.dir.path());
    v.folders.answer = folder.path;
    auto& f = open(v);
    f.Command10.Click();
    f.Command11.Click();  // labels shown
    f.Command10.Click();
    f.Command1.Click();
    for (auto* l : countdownLabels(f)) EXPECT_FALSE(l->Visible()) << l->Name();
    for (auto* d : digits(f)) EXPECT_FALSE(d->Visible());
    EXPECT_TRUE(f.Timer50.Enabled());
    // "Select Custom Folder" during a slideshow only stops it.
    f.Command10.Click();
    EXPECT_FALSE(f.Timer50.Enabled());
    EXPECT_EQ(v.folders.titles.size(), 2u);
}

TEST(Form12, TheSlideIndexIsKeptAcrossFoldersAndWrapsToTheStart) {
    ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
    const std::string three = v.dir.path() + "/three";
    ::mkdir(three.c_str(), 0700);
    for (int i = 0; i < 3; ++i) {
        QImage img(301 + i, 40, QImage::Format_RGB32);
        img.fill(Qt::green);
        img.save(QString::fromStdString(three + "/p" + std::to_string(i) + ".bmp"), "BMP");
    }
    v.folders.answer = three;
    auto& f = open(v);
    f.viewState().slideIndex = 8;  // left over from a slideshow of ten pictures
    f.Command10.Click();
    f.Command12.Click();
    const auto files = *f.viewState().slideFiles;
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        v.advance(10'000);
        const int w = f.Image1.Picture().widthPx();
        shown.push_back(three + "/p" + std::to_string(w - 301) + ".bmp");
    }
    EXPECT_EQ(shown, (std::vector<std::string>{files[0], files[1], files[2], files[0]}));
}

TEST(Form12, AListOfMoreThan32767PicturesKeepsCounting) {
    ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
    auto& f = open(v);
    auto& state = f.viewState();
    state.slideFiles = std::vector<std::string>(32770, "");
    state.slideIndex = 32767;
    f.Timer50.setEnabled(true);
    v.advance(10'000);
    EXPECT_EQ(state.slideIndex, 32768);
    v.advance(20'000);
    EXPECT_EQ(state.slideIndex, 0);
    EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
}

}  // namespace
}  // namespace tolvane::viewtest
