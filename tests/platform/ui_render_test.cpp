// What windows look like: sizes in pixels from twips, colours in the right pixels, drawing
// surfaces, pictures and the widgets that follow the controls' values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdlib>

#include "support/FormTestBed.h"

using namespace tolvane;
using namespace tolvane::ui;
using test::FormTestBed;

namespace {

// Qt packs a pixel with red in the high byte while Color keeps red in the low one (RGB(0x2E, 0xB7,
// 0x36) is 0x36B72E), so the value is rebuilt channel by channel. The alpha is dropped on the way,
// which lets an opaque pixel compare equal to a plain colour.
Color colorAt(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Counts exact matches, so the blended pixels at the edge of a glyph belong to no colour. The
// rectangle has to lie inside the image, since each of its pixels is read.
int countColor(const QImage& img, const QRect& r, Color c) {
    int n = 0;
    // QRect's right() and bottom() are the last pixels inside, hence the <=. A box at 10,10 of 100
    // x 30 runs over x 10 to 109 and y 10 to 39.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (colorAt(img, x, y) == c) ++n;
    return n;
}

// The window that the first two tests share, one shown and one hidden. Twips become pixels at 15
// to 1. The control members are built before the constructor's body runs, so the body can place
// and colour them.
class frmFace : public Form {
  public:
    explicit frmFace(FormContext& ctx) : Form(ctx, "frmFace") {
        setCaption("Face");
        setBorderStyle(vbFixedSingle);
        Move(0, 0, 4500, 3000);  // 300 x 200 pixels inside
        setBackColor(vbBlack);
        Label5.Move(150, 150, 1500, 450);  // 10,10 100 x 30 pixels
        Label5.setBackColor(vbRed);
        Label5.setForeColor(vbYellow);
        Label5.setFont({.Name = "DejaVu Sans", .Size = 12, .Bold = true});
        Label5.setCaption("GPS On");
        Shape1.Move(3000, 150, 600, 600);  // 200,10 40 x 40 pixels
        Shape1.setFillStyle(vbFSSolid);
        Shape1.setFillColor(vbGreen);
        // Border and fill share one colour, so the shape adds a single colour to the window and
        // the counts of red stay about the label.
        Shape1.setBorderColor(vbGreen);
        Picture1.Move(150, 1500, 1500, 1200);  // 10,100 100 x 80 pixels
        Picture1.setBackColor(vbBlue);
        Picture1.setBorderStyle(0);
        // Gives 200,100 and 80 x 20 pixels, the geometry the first test expects of the widget.
        Text1.Move(3000, 1500, 1200, 300);
        Text1.setText("No Data");
    }
    Label Label5{*this, "Label5"};
    Shape Shape1{*this, "Shape1"};
    PictureBox Picture1{*this, "Picture1"};
    TextBox Text1{*this, "Text1"};
};

TEST(Render, AWindowAndItsControlsRenderAtTheirSizeInPixels) {
    FormTestBed bed;
    frmFace& f = bed.forms.show<frmFace>();
    const QImage shot = f.snapshot();
    // An ASSERT, because the reads below use fixed coordinates that exist only in an image of this
    // size.
    ASSERT_EQ(shot.size(), QSize(300, 200));
    EXPECT_EQ(f.Label5.widget()->geometry(), QRect(10, 10, 100, 30));
    EXPECT_EQ(f.Text1.widget()->geometry(), QRect(200, 100, 80, 20));

    // The label's back colour fills exactly its box; the window's black is around it.
    const QRect label(10, 10, 100, 30);
    const int red = countColor(shot, label, vbRed);
    const int yellow = countColor(shot, label, vbYellow);
    // More than 1500 of the 3000 pixels. The exact number depends on how the glyphs are drawn, so
    // only a lower bound is asked for.
    EXPECT_GT(red, 100 * 30 / 2);
    EXPECT_GT(yellow, 20);  // the caption's glyphs
    // Red and yellow cancel out on both sides, which leaves the claim that the label's box holds
    // no black pixel. Blends of red and yellow at the glyph edges fall in none of the three counts
    // and do no harm.
    EXPECT_EQ(red + yellow + countColor(shot, label, vbBlack), red + yellow)
        << "no window background inside the label";
    // One pixel outside the top-left corner. The next line looks just past the bottom-right one,
    // as the last pixel inside is 109,39. Together they catch a label that is a pixel too large or
    // shifted.
    EXPECT_EQ(colorAt(shot, 9, 9), vbBlack);
    EXPECT_EQ(colorAt(shot, 110, 40), vbBlack);
    EXPECT_EQ(countColor(shot, QRect(0, 0, 300, 200), vbRed), red) << "red only in the label";
    EXPECT_EQ(colorAt(shot, 220, 30), vbGreen);  // inside the filled shape
    EXPECT_EQ(colorAt(shot, 50, 150), vbBlue);   // the picture box

    // A change of value shows at once.
    f.Label5.setBackColor(vbWhite);
    // No events are processed between the change and the snapshot, so a snapshot has to draw from
    // the current values and not from what was last painted.
    EXPECT_EQ(countColor(f.snapshot(), label, vbRed), 0);
}

TEST(Render, AHiddenWindowRendersToo) {
    FormTestBed bed;
    // get makes the window without showing it. Its snapshot still has to lay out and paint the
    // controls, the picture box included.
    frmFace& f = bed.forms.get<frmFace>();
    EXPECT_EQ(f.snapshot().size(), QSize(300, 200));
    EXPECT_EQ(colorAt(f.snapshot(), 50, 150), vbBlue);
}

// Move gives the size of the inner area, 200 x 100 pixels, and the menu bar is added on top of it.
// The test also ties the menu objects to Qt's actions in both directions: values set in code show
// in the actions, and a triggered action runs the handler.
TEST(Render, AMenuBarSitsAboveTheInnerArea) {
    struct frmMenu : Form {
        explicit frmMenu(FormContext& ctx) : Form(ctx, "frmMenu") {
            Move(0, 0, 3000, 1500);
            mnuFile.setCaption("&File");
            mnuExit.setCaption("E&xit");
            // A caption of a single dash turns the entry into a separator, which is checked on the
            // action further down.
            mnuSep.setCaption("-");
            mnuQuiet.setCaption("Quiet Mode");
            mnuExit.onClick([this] { ++exits; });
        }
        Menu mnuFile{*this, "mnuFile"};
        // Entries stand in the menu in the order of these declarations, not in the order their
        // captions are set: Quiet Mode, the separator, Exit. The indexes 0 to 2 below depend on
        // it.
        Menu mnuQuiet{mnuFile, "mnuQuiet"};
        Menu mnuSep{mnuFile, "mnuSep"};
        Menu mnuExit{mnuFile, "mnuExit"};
        int exits = 0;
    };
    FormTestBed bed;
    frmMenu& f = bed.forms.show<frmMenu>();
    EXPECT_EQ(f.snapshot().size(), QSize(200, 100));
    EXPECT_GT(f.window()->height(), 100);
    // Whatever height the style gives the bar, the inner area starts right below it and ends at
    // the window's bottom edge. With a bar of 22 pixels the window would be 122 high and the area
    // would start at 22.
    EXPECT_EQ(f.clientWidget()->y(), f.window()->height() - 100);
    // Click from code runs the same handler as a choice on screen, so the count goes to 1 here and
    // to 2 after the trigger at the end.
    f.mnuExit.Click();
    EXPECT_EQ(f.exits, 1);
    f.mnuQuiet.setChecked(true);
    f.mnuQuiet.setEnabled(false);
    EXPECT_TRUE(f.mnuQuiet.Checked());
    EXPECT_FALSE(f.mnuQuiet.Enabled());
    auto* bar = f.window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // Just mnuFile is built on the form itself; the other three have it as their parent and belong
    // in its drop-down. The ASSERT guards the index that follows.
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), "&File");
    const auto items = bar->actions()[0]->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isSeparator());
    items[2]->trigger();  // chosen on screen
    EXPECT_EQ(f.exits, 2);
}

// Draws on a window that is not shown and reads the pixels back with Point, so the results come
// from the kept drawing and not from the screen. The steps build on each other: scale mode,
// current position and font carry over from one block to the next.
TEST(Surface, PointsLinesBoxesAndTextInPixelAndUserScales) {
    struct frmDraw : Form {
        explicit frmDraw(FormContext& ctx) : Form(ctx, "frmDraw") {
            Move(0, 0, 1500, 1500);  // 100 x 100
            setBackColor(vbBlack);
            setAutoRedraw(true);
        }
    };
    FormTestBed bed;
    frmDraw& f = bed.forms.get<frmDraw>();
    EXPECT_EQ(f.ScaleWidth(), 1500);
    EXPECT_EQ(f.Point(10, 10), vbBlack);
    // Changes the unit of the coordinates and not the size of the surface: 1500 twips and 100
    // pixels are the same width.
    f.setScaleMode(vbPixels);
    EXPECT_EQ(f.ScaleWidth(), 100);
    f.PSet(5, 6, vbRed);
    EXPECT_EQ(f.Point(5, 6), vbRed);
    EXPECT_EQ(f.Point(6, 6), vbBlack);
    // Valid columns are 0 to 99, so 100 is the first one outside. Reading there gives a marker
    // value and raises no error.
    EXPECT_EQ(f.Point(100, 0), kOutside);
    EXPECT_EQ(f.Point(-1, 0), kOutside);
    // Both corners belong to the box, which makes it 10 x 10 pixels: 19,19 is painted and 20,20 is
    // not.
    f.DrawBox(10, 10, 19, 19, RGB(252, 255, 252), true);
    EXPECT_EQ(f.Point(10, 10), RGB(252, 255, 252));
    EXPECT_EQ(f.Point(19, 19), RGB(252, 255, 252));
    EXPECT_EQ(f.Point(20, 20), vbBlack);
    f.DrawLine(0, 50, 99, 50, vbGreen);
    EXPECT_EQ(f.Point(42, 50), vbGreen);
    // A line leaves the current position at its end point, here x 99.
    EXPECT_EQ(f.CurrentX(), 99);

    f.setForeColor(vbWhite);
    f.setFontName("DejaVu Sans");
    f.setFontSize(9.75);
    f.setCurrentX(30);
    f.setCurrentY(60);
    // Measured in the current scale, pixels here, and before printing, so that it can be added to
    // the starting y of 60.
    const double h = f.TextHeight("A");
    EXPECT_GT(h, 5);
    f.Print("AB");
    // Print ends the line: x goes back to 0, not to the 30 it started from, and y moves down by
    // one text height.
    EXPECT_EQ(f.CurrentX(), 0);
    EXPECT_NEAR(f.CurrentY(), 60 + h, 0.001);
    EXPECT_GT(countColor(f.snapshot(), QRect(30, 60, 30, static_cast<int>(h)), vbWhite), 5);

    // Form-style user scale: x 0..1 left to right, y 0..1 bottom to top.
    f.Scale(0, 1, 1, 0);
    // The scale runs from 1 at the top to 0 at the bottom, so the height is 0 - 1 = -1. The
    // negative sign is what turns the y axis upwards.
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), -1);
    // In pixels: x is 0.5 * 100 = 50, and y is (0.25 - 1) / -1 = 0.75 of the height, or 75.
    f.PSet(0.5, 0.25, vbCyan);
    // Compares Qt's own pixel value with its alpha masked off. In Qt's order cyan is 00FFFF; as a
    // Color the same cyan has its bytes the other way round.
    EXPECT_EQ(f.snapshot().pixel(50, 75) & 0xFFFFFF, 0x00FFFFu);
    EXPECT_EQ(f.Point(0.5, 0.25), vbCyan);

    f.Cls();  // back to the background
    // Without this the user scale would still hold, and 5,6 and 42,50 would not mean the pixels
    // painted above.
    f.setScaleMode(vbPixels);
    EXPECT_EQ(f.Point(5, 6), vbBlack);
    EXPECT_EQ(f.Point(42, 50), vbBlack);
}

TEST(Surface, PicturesLoadDrawAndCopyBetweenSurfaces) {
    // The directory and the file in it are deleted when this object goes out of scope, so it has
    // to outlive the LoadPicture calls.
    QTemporaryDir dir;
    QImage hand(4, 3, QImage::Format_RGB32);
    hand.fill(QColor(255, 255, 255));
    // The one odd pixel sits off every axis of the 4 x 3 image, so a picture that is flipped or
    // loses a row on loading shows up when 1,2 is read.
    hand.setPixel(1, 2, qRgb(10, 20, 30));
    const std::string file = (dir.path() + "/hand.bmp").toStdString();
    ASSERT_TRUE(hand.save(QString::fromStdString(file)));

    struct frmPics : Form {
        explicit frmPics(FormContext& ctx) : Form(ctx, "frmPics") {
            Move(0, 0, 1500, 1500);
            picHand.setAutoSize(true);
            picFace.Move(0, 0, 300, 300);
            picFace.setScaleMode(vbPixels);
            picFace.setBackColor(vbBlack);
        }
        PictureBox picHand{*this, "picHand"};
        PictureBox picFace{*this, "picFace"};
        Image Image1{*this, "Image1"};
    };
    FormTestBed bed;
    frmPics& f = bed.forms.get<frmPics>();
    f.picHand.setPicture(LoadPicture(file));
    // One pixel is 15 twips, so the control measures 60 x 45. The scale is still in twips here and
    // is switched before the pixels are read.
    EXPECT_EQ(f.picHand.Width(), 4 * 15);  // sized to its picture
    EXPECT_EQ(f.picHand.Height(), 3 * 15);
    f.picHand.setScaleMode(vbPixels);
    EXPECT_EQ(f.picHand.Point(1, 2), RGB(10, 20, 30));
    EXPECT_EQ(f.picHand.Point(0, 0), vbWhite);
    EXPECT_EQ(f.picHand.Point(4, 0), kOutside);

    // Target position, size, then source position. The source pixel 1,2 lands at 5 + 1, 6 + 2 =
    // 6,8, while 4,6 lies one column left of the copy and keeps the background.
    BitBlt(f.picFace, 5, 6, 4, 3, f.picHand, 0, 0);
    EXPECT_EQ(f.picFace.Point(6, 8), RGB(10, 20, 30));
    EXPECT_EQ(f.picFace.Point(4, 6), vbBlack);

    f.Image1.setPicture(LoadPicture(file));
    EXPECT_EQ(f.Image1.Width(), 60);  // without stretching: the picture's size
    // With stretching on, the size given by Move stays at 600 and the picture no longer decides
    // it.
    f.Image1.setStretch(true);
    f.Image1.Move(0, 0, 600, 600);
    EXPECT_EQ(f.Image1.Width(), 600);

    EXPECT_TRUE(LoadPicture("").isEmpty());
    // A try block and not EXPECT_THROW, because the error's number is checked too and not just its
    // type. FAIL is reached when nothing was thrown.
    try {
        LoadPicture((dir.path() + "/7.bmp").toStdString());
        FAIL() << "a missing picture raises an error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

TEST(Controls, TextBoxesListsAndCombosKeepTheirValuesAndTheWidgetsFollow) {
    struct frmLists : Form {
        explicit frmLists(FormContext& ctx) : Form(ctx, "frmLists") {
            // Multi-line is what makes the widget a QPlainTextEdit; a plain text box uses a
            // QLineEdit. The cast in the test depends on it.
            txtScanStatus.setMultiLine(true);
            txtScanStatus.setScrollBars(vbVertical);
            List1.onClick([this] { clicks.push_back(List1.ListIndex()); });
            // List and combo write to one vector. The added 100 tells them apart, so 101 means
            // entry 1 of the combo.
            Combo1.onClick([this] { clicks.push_back(100 + Combo1.ListIndex()); });
        }
        TextBox txtScanStatus{*this, "txtScanStatus"};
        ListBox List1{*this, "List1"};
        ComboBox Combo1{*this, "Combo1"};
        std::vector<int> clicks;
    };
    FormTestBed bed;
    frmLists& f = bed.forms.show<frmLists>();

    f.txtScanStatus.setText("GPS Not Found\r\n\r\nPORT IN USE\r\n\r\n");
    auto* edit = qobject_cast<QPlainTextEdit*>(f.txtScanStatus.widget());
    ASSERT_NE(edit, nullptr);
    // The widget holds single line feeds while the control's value keeps its carriage returns, so
    // the two texts differ in length and positions have to be converted between them.
    EXPECT_EQ(edit->toPlainText(), "GPS Not Found\n\nPORT IN USE\n\n");
    EXPECT_EQ(f.txtScanStatus.Text(), "GPS Not Found\r\n\r\nPORT IN USE\r\n\r\n");
    // Positions count the control's text, with CR and LF as one character each: 13 for the words
    // and 2 + 2 for the line ends make 17. In the widget the same place is 15.
    f.txtScanStatus.setSelStart(17);  // after "GPS Not Found\r\n\r\n"
    EXPECT_EQ(f.txtScanStatus.SelStart(), 17);
    f.txtScanStatus.setSelLength(4);
    EXPECT_EQ(f.txtScanStatus.SelText(), "PORT");
    // With the caret at the very end and nothing selected, setting the selected text appends. This
    // is how a log grows, and the caret has to end up behind the new text.
    f.txtScanStatus.setSelStart(static_cast<int>(f.txtScanStatus.Text().size()));
    f.txtScanStatus.setSelText("INVALID PORT\r\n");
    EXPECT_EQ(f.txtScanStatus.Text(), "GPS Not Found\r\n\r\nPORT IN USE\r\n\r\nINVALID PORT\r\n");
    EXPECT_EQ(f.txtScanStatus.SelStart(), static_cast<int>(f.txtScanStatus.Text().size()));

    for (int i = 0; i < 30; ++i) f.List1.AddItem("line " + std::to_string(i));
    EXPECT_EQ(f.List1.NewIndex(), 29);
    f.List1.AddItem("first", 0);
    EXPECT_EQ(f.List1.NewIndex(), 0);
    EXPECT_EQ(f.List1.ListCount(), 31);
    EXPECT_EQ(f.List1.List(0), "first");
    EXPECT_EQ(f.List1.List(30), "line 29");
    EXPECT_EQ(f.List1.ListIndex(), -1);
    f.List1.setListIndex(3);
    // The same index again raises no second click, which is why 3 appears once in the list at the
    // end.
    f.List1.setListIndex(3);
    EXPECT_EQ(f.List1.Text(), "line 2");
    f.List1.setTopIndex(30);
    EXPECT_EQ(f.List1.TopIndex(), 30);
    // With 31 entries the valid indexes are 0 to 30, so 31 is the first one refused.
    EXPECT_THROW(f.List1.List(31), RuntimeError);
    auto* list = qobject_cast<QListWidget*>(f.List1.widget());
    EXPECT_EQ(list->count(), 31);
    EXPECT_EQ(list->currentRow(), 3);
    // A change made in the widget has to reach the control's value and raise the click handler as
    // well, which adds the 5.
    list->setCurrentRow(5);  // chosen on screen
    EXPECT_EQ(f.List1.ListIndex(), 5);
    // Clearing drops the selection along with the entries and raises no click.
    f.List1.Clear();
    EXPECT_EQ(f.List1.ListCount(), 0);
    EXPECT_EQ(f.List1.ListIndex(), -1);

    f.Combo1.AddItem("4800");
    f.Combo1.AddItem("9600");
    f.Combo1.setListIndex(1);
    EXPECT_EQ(f.Combo1.Text(), "9600");
    // A text that is not in the list leaves no entry selected and raises no click.
    f.Combo1.setText("38400");  // editable: any text
    EXPECT_EQ(f.Combo1.ListIndex(), -1);
    EXPECT_EQ(qobject_cast<QComboBox*>(f.Combo1.widget())->currentText(), "38400");
    f.Combo1.setStyle(vbComboDropdownList);
    // In the drop-down list style the text has to be one of the entries, and 1200 is neither 4800
    // nor 9600.
    EXPECT_THROW(f.Combo1.setText("1200"), RuntimeError);
    // The whole history of clicks in order: list entry 3 from code, list entry 5 from the screen,
    // combo entry 1 from code.
    EXPECT_EQ(f.clicks, (std::vector<int>{3, 5, 101}));
}

TEST(Controls, ATextWiderThanItsBoxShowsFromItsFirstCharacter) {
    // Set by code, a long text shows its beginning, as the short text made of that beginning
    // does; the end of it is what is cut off. Single line boxes of one size, side by side.
    struct frmBoxes : Form {
        explicit frmBoxes(FormContext& ctx) : Form(ctx, "frmBoxes") {
            Move(0, 0, 6000, 1500);
            // Font, border and size have to be the same in both boxes, or their pixels could not
            // be compared.
            for (TextBox* b : {&Long, &Short}) {
                b->setFont({.Name = "DejaVu Sans Mono", .Size = 10});
                b->setBorderStyle(0);
            }
            // In pixels the boxes are 120 x 25 and start at x 10 and x 200, where the two crops
            // below are taken.
            Long.Move(150, 150, 1800, 375);
            Short.Move(3000, 150, 1800, 375);
            cmdFocus.Move(150, 900, 900, 375);
        }
        CommandButton cmdFocus{*this, "cmdFocus"};  // first in line: no caret in the boxes
        TextBox Long{*this, "Long"};
        TextBox Short{*this, "Short"};
    };
    FormTestBed bed;
    frmBoxes& f = bed.forms.show<frmBoxes>();
    const std::vector<std::string> texts = {"E 11 31  2.98427949019242E-12",
                                            "W 121 18 51.3284999999999 and more"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        f.Long.setText(text);
        // The short text fits its box, so it shows what the beginning should look like. Its six
        // characters must fill the 40 pixels compared, about 6.7 each, or a seventh character of
        // the long text would make the crops differ.
        f.Short.setText(text.substr(0, 6));
        bed.loop.processEvents();
        const QImage img = f.snapshot();
        // The left 40 pixels of each box (the first characters) are the same.
        const QImage a = img.copy(QRect(10, 10, 40, 25));
        const QImage b = img.copy(QRect(200, 10, 40, 25));
        EXPECT_TRUE(a == b);
        EXPECT_EQ(f.Long.Text(), text);  // the whole text is still the value
    }
}

TEST(Controls, AHiddenWindowsTextBoxesTakeTheirTextWhenTheWindowShows) {
    // A hidden window's fields may be set many times a second (the GPS window's, by every
    // sentence); their widgets lay the text out only when there is a window to show it in.
    struct frmHidden : Form {
        explicit frmHidden(FormContext& ctx) : Form(ctx, "frmHidden") {}
        TextBox txtGPSDat{*this, "txtGPSDat"};
    };
    FormTestBed bed;
    frmHidden& f = bed.forms.get<frmHidden>();
    auto* edit = qobject_cast<QLineEdit*>(f.txtGPSDat.widget());
    ASSERT_NE(edit, nullptr);
    int changes = 0;
    f.txtGPSDat.onChange([&] { ++changes; });
    for (int i = 0; i < 50; ++i) f.txtGPSDat.setText("$GPGGA," + std::to_string(i));
    EXPECT_EQ(f.txtGPSDat.Text(), "$GPGGA,49");  // the value is there at once
    EXPECT_EQ(changes, 50);                      // and so are its events
    EXPECT_EQ(edit->text(), "");                 // the widget has not laid any of it out
    // Showing hands over the value as it stands now. The 49 texts set before the last one are
    // never given to the widget.
    f.Show();
    EXPECT_EQ(edit->text(), "$GPGGA,49");
    f.txtGPSDat.setText("$GPRMC,1");  // shown: at once
    EXPECT_EQ(edit->text(), "$GPRMC,1");
}

TEST(Controls, ControlArraysHandTheIndexToTheirHandlers) {
    struct frmDigits : Form {
        explicit frmDigits(FormContext& ctx) : Form(ctx, "frmDigits") {
            Image2.onClick([this](int Index) { clicked.push_back(Index); });
        }
        // 21 elements have the indexes 0 to 20, and they all go by the name of the array.
        ControlArray<Image> Image2{*this, "Image2", 21};
        ControlArray<Timer> tmrCity{*this, "tmrCity", 2, 100, false};
        std::vector<int> clicked;
    };
    FormTestBed bed;
    frmDigits& f = bed.forms.get<frmDigits>();
    EXPECT_EQ(f.Image2.Count(), 21);
    EXPECT_EQ(f.Image2(19).Index(), 19);
    EXPECT_EQ(f.Image2(19).Name(), "Image2");
    EXPECT_EQ(f.tmrCity(1).Interval(), 100);
    // Indexes may have gaps: element 30 is added while 21 to 29 stay absent, so asking for 25
    // throws. A loaded element starts out hidden.
    Image& extra = f.Image2.Load(30);
    EXPECT_FALSE(extra.Visible());
    EXPECT_THROW(f.Image2(25), std::out_of_range);
    f.Image2(19).widget()->show();
    // A click on screen on element 30, made after the handler was given.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // Makes the element 20 x 20 pixels, so the press and the release at 1,1 both fall inside it
    // and count as a click.
    extra.Move(0, 0, 300, 300);
    // sendEvent delivers before it returns, so no event loop has to run before the result is
    // checked.
    QApplication::sendEvent(extra.widget(), &press);
    QApplication::sendEvent(extra.widget(), &release);
    EXPECT_EQ(f.clicked, std::vector<int>{30});
}

TEST(Controls, KeysReachTheWindowFirstWithKeyPreviewAndAZeroKeyIsSwallowed) {
    struct frmKeys : Form {
        explicit frmKeys(FormContext& ctx) : Form(ctx, "frmKeys") {
            Text1.onKeyPress([this](int& KeyAscii) {
                seen += "T" + std::string(1, static_cast<char>(KeyAscii));
                if (KeyAscii == 'x') KeyAscii = 0;
            });
        }
        // Runs before the text box's own handler when key preview is on, and not at all when it is
        // off. Setting the code to 0 here ends the key's way: neither that handler nor the box
        // gets it.
        void Form_KeyPress(int& KeyAscii) override {
            seen += "F" + std::string(1, static_cast<char>(KeyAscii));
            if (KeyAscii == 'q') KeyAscii = 0;
        }
        TextBox Text1{*this, "Text1"};
        std::string seen;
    };
    FormTestBed bed;
    frmKeys& f = bed.forms.show<frmKeys>();
    auto type = [&](char c) {
        // Works for lower-case letters: the key code is Key_A plus the distance from 'a', so 'x'
        // is Key_A + 23, and the letter itself goes along as the text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(f.Text1.widget(), &press);
    };
    type('a');
    type('x');
    EXPECT_EQ(f.seen, "TaTx");
    EXPECT_EQ(f.Text1.Text(), "a");  // the zeroed key never reached the box
    f.setKeyPreview(true);
    f.seen.clear();
    type('b');
    type('q');
    // For b both handlers run, the window's first. For q the window's handler zeroes the code, so
    // no "Tq" follows. The box was not cleared in between, which is why it ends up with "ab".
    EXPECT_EQ(f.seen, "FbTbFq");
    EXPECT_EQ(f.Text1.Text(), "ab");
}

TEST(Controls, AControlOfOurOwnHostsItsWidgetAndRaisesEventsThroughTheGuard) {
    class DigitHost : public Control {
      public:
        DigitHost(Container& c, std::string name)
            : Control(c, std::move(name), ControlKind::Custom) {
            attachWidget(new QWidget);
        }
        const char* TypeName() const override { return "SevenSegment"; }
        void onChanged(std::function<void()> fn) { changed_ = std::move(fn); }
        // Goes through raiseFromUser and does not call changed_ directly, so an exception from the
        // handler is recorded as the program's fatal error and does not travel up into the event
        // loop.
        void deviceSaysChanged() { raiseFromUser(changed_); }  // as from the loop

      private:
        std::function<void()> changed_;
    };
    struct frmHost : Form {
        explicit frmHost(FormContext& ctx) : Form(ctx, "frmHost") {
            ssd.Move(150, 150, 600, 900);
            // A plain std::runtime_error, not the RuntimeError type, to show that the guard takes
            // standard exceptions too and puts its own prefix before their message.
            ssd.onChanged([] { throw std::runtime_error("Object required"); });
        }
        DigitHost ssd{*this, "ssd"};
    };
    FormTestBed bed;
    frmHost& f = bed.forms.get<frmHost>();
    EXPECT_EQ(f.ssd.widget()->geometry(), QRect(10, 10, 40, 60));
    ASSERT_EQ(f.Controls().size(), 1u);
    EXPECT_STREQ(f.Controls()[0]->TypeName(), "SevenSegment");
    f.ssd.deviceSaysChanged();
    EXPECT_EQ(bed.forms.fatalError(), "Run-time error: Object required");
}

TEST(Colors, PlatformColourValuesAndSystemColours) {
    EXPECT_EQ(RGB(255, 0, 0), vbRed);
    // Red is the low byte and blue the high one, so the hex digits read backwards compared with
    // the usual web notation.
    EXPECT_EQ(RGB(0x2E, 0xB7, 0x36), 0x36B72Eu);
    // System colours are names for a place in a table and not channel values, so they go through
    // resolveColor before they can be compared with an RGB.
    EXPECT_EQ(resolveColor(vbButtonFace), RGB(240, 240, 240));
    EXPECT_EQ(resolveColor(vbButtonText), vbBlack);
    EXPECT_EQ(resolveColor(vbWindowBackground), vbWhite);
    EXPECT_EQ(resolveColor(vbWindowText), vbBlack);
    EXPECT_EQ(QBColor(12), RGB(255, 0, 0));
    // The low byte 0x40 becomes red and the high byte 0xFF becomes blue.
    EXPECT_EQ(toQColor(0x00FF8040u), QColor(0x40, 0x80, 0xFF));
}

}  // namespace

TEST(Controls, ADisabledButtonOrLabelShowsItsTextGreyedOnItsOwnBackground) {
    struct frmStates : Form {
        explicit frmStates(FormContext& ctx) : Form(ctx, "frmStates") {
            Move(0, 0, 4500, 1500);  // 300 x 100 pixels inside
            setBackColor(vbBlack);
            Command1.Move(150, 150, 1800, 900);  // 10,10 120 x 60 pixels
            Command1.setStyle(1);
            Command1.setBackColor(0x008080);  // olive, black caption
            Command1.setFont({.Name = "DejaVu Sans", .Size = 12, .Bold = true});
            Command1.setCaption("Alarm");
            Label1.Move(2400, 150, 1800, 900);  // 160,10 120 x 60 pixels
            Label1.setBackColor(vbBlack);
            Label1.setForeColor(vbGreen);
            Label1.setFont({.Name = "DejaVu Sans", .Size = 14, .Bold = true});
            Label1.setCaption("GMT");
        }
        CommandButton Command1{*this, "Command1"};
        Label Label1{*this, "Label1"};
    };
    // The share of the control's pixels in each colour, counted loosely (anti-aliasing).
    auto near = [](const QImage& img, const QRect& r, Color c) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const Color p = colorAt(img, x, y);
                // Each true condition adds 1. A channel may be off by up to 23, so the grey of 200
                // takes in 177 to 223 and the grey of 128 takes in 105 to 151; the two ranges do
                // not meet.
                n += std::abs(redOf(p) - redOf(c)) < 24 && std::abs(greenOf(p) - greenOf(c)) < 24 &&
                     std::abs(blueOf(p) - blueOf(c)) < 24;
            }
        return n;
    };
    // The button's area is taken 4 pixels in from each side so that its edge lines do not count as
    // caption. The label has no edge and is taken whole.
    const QRect button(14, 14, 112, 52), label(160, 10, 120, 60);
    // The grey depends on the background: a light one on olive, a darker one on black, and the
    // system's grey text on the usual button face.
    const Color lightGrey = disabledTextColor(0x008080);  // on olive
    const Color darkGrey = disabledTextColor(vbBlack);
    EXPECT_EQ(lightGrey, RGB(200, 200, 200));
    EXPECT_EQ(darkGrey, RGB(128, 128, 128));
    EXPECT_EQ(disabledTextColor(vbButtonFace), resolveColor(vbGrayText));

    FormTestBed bed;
    frmStates& f = bed.forms.show<frmStates>();
    QImage shot = f.snapshot();
    // Two points left of the caption, one high and one low on the face. They are compared with
    // themselves later and not with olive, so a shaded face passes as well.
    const Color face = colorAt(shot, 20, 20), faceLow = colorAt(shot, 20, 60);
    EXPECT_GT(near(shot, button, vbBlack), 30);  // the caption, enabled
    // Blends of black and olive have no blue in them, so smooth glyph edges cannot be taken for
    // grey and the count can be exactly 0. The same goes for green on black in the label.
    EXPECT_EQ(near(shot, button, lightGrey), 0);
    EXPECT_GT(near(shot, label, vbGreen), 30);
    EXPECT_EQ(near(shot, label, darkGrey), 0);

    f.Command1.setEnabled(false);
    f.Label1.setEnabled(false);
    shot = f.snapshot();
    EXPECT_EQ(colorAt(shot, 20, 20), face);  // the face keeps its colour
    EXPECT_EQ(colorAt(shot, 20, 60), faceLow);
    EXPECT_GT(near(shot, button, lightGrey), 30);  // the caption is greyed
    EXPECT_LT(near(shot, button, vbBlack), 5);
    EXPECT_GT(near(shot, label, darkGrey), 30);
    EXPECT_EQ(near(shot, label, vbGreen), 0);

    // Enabling brings the old colours back, so the greying must not overwrite the colours the
    // controls were given.
    f.Command1.setEnabled(true);
    f.Label1.setEnabled(true);
    shot = f.snapshot();
    EXPECT_GT(near(shot, button, vbBlack), 30);
    EXPECT_GT(near(shot, label, vbGreen), 30);
}

// Dots on one centre with falling widths, drawn at once, give the pixels of the same dots
// drawn one by one: near the edges, at fractional places, with and without a last dot of one
// pixel, and with widths that do not fall (drawn one by one).
TEST(Surface, NestedDotsDrawTheSamePixelsAsOneByOne) {
    struct frmDots : Form {
        explicit frmDots(FormContext& ctx) : Form(ctx, "frmDots") {
            Move(0, 0, 200 * 15, 120 * 15);
            setBackColor(RGB(10, 20, 30));
            setScaleMode(vbPixels);
        }
    };
    // get is asked by type alone, so a second type is needed to have a second window with the same
    // size, background and scale.
    struct frmOneByOne : frmDots {
        using frmDots::frmDots;
    };
    struct Case {
        double x, y;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {100.0, 60.0, {21, 17, 13, 9, 5, 3, 2, 1}},
        {100.37, 59.81, {7, 6, 5, 4, 3, 2, 1}},
        {0.2, 3.6, {40, 35, 30, 25, 20, 15, 10, 5}},  // mostly off the top-left corner
        {199.5, 119.5, {9, 9, 4, 4}},                 // equal widths: the later wins
        {50.5, 50.5, {480, 240, 5}},                  // larger than the window
        {70.25, 30.75, {1}},
        {20.0, 20.0, {3, 8, 2}},  // not falling
    };
    FormTestBed bed;
    auto& nested = bed.forms.get<frmDots>();
    auto& single = bed.forms.get<frmOneByOne>();
    std::vector<Color> colours;
    for (const Case& c : cases) {
        // The surfaces are not cleared between cases. Both windows pile up the same dots, and each
        // comparison covers the whole image with all that went before.
        colours.clear();
        // Each dot gets a colour of its own, from 40,250,99 for the first to 215,110,99 for an
        // eighth, so a wrong order of drawing shows. More than nine widths would push red past
        // 255.
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            colours.push_back(
                RGB(static_cast<int>(40 + 25 * i), static_cast<int>(250 - 20 * i), 99));
        // Widths and colours are passed as bare pointers with one count, so both vectors need at
        // least that many elements.
        nested.PSetNested(c.x, c.y, c.widths.data(), colours.data(),
                          static_cast<int>(c.widths.size()));
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            single.setDrawWidth(c.widths[i]);
            single.PSet(c.x, c.y, colours[i]);
        }
        EXPECT_EQ(nested.PersistentImage().image(), single.PersistentImage().image())
            << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(nested.CurrentX(), c.x);
    }
    // A dot is a disc: a width of 5 covers the 21 pixels whose centres lie within 2.5.
    nested.Cls();
    nested.setDrawWidth(5);
    // The half puts the centre in the middle of pixel 100,60. With whole offsets, dx² + dy² may be
    // at most 6.25: 5 pixels in each of the three middle rows and 3 in the outer two make 15 + 6 =
    // 21.
    nested.PSet(100.5, 60.5, vbWhite);
    int lit = 0;
    // An 11 x 11 field around the centre, with room on every side, so a dot that came out too
    // large would be counted too.
    for (int y = 55; y < 66; ++y)
        for (int x = 95; x < 106; ++x) lit += nested.Point(x, y) == vbWhite;
    EXPECT_EQ(lit, 21);
}

// A transparent label over a drawing that changes under it, bit by bit: after every small
// repaint the screen shows, in the label's box, the drawing with the text painted over it
// exactly as Qt's own label painting does it, and it follows the label's caption, font,
// colour, alignment, size and enabled state as they change.
TEST(Render, ATransparentLabelOverAChangingDrawingShowsQtsOwnLabelPainting) {
    struct frmUnder : Form {
        explicit frmUnder(FormContext& ctx) : Form(ctx, "frmUnder") {
            // Without a frame the window's pixels are the drawing's pixels, so the screen grab and
            // the kept image can be compared at the same coordinates.
            setBorderStyle(vbBSNone);
            Move(0, 0, 640 * 15, 200 * 15);
            setBackColor(vbBlack);
            setScaleMode(vbPixels);
            setAutoRedraw(true);
            Label1.Move(20 * 15, 30 * 15, 600 * 15, 120 * 15);
            Label1.setBackStyle(vbTransparent);
        }
        Label Label1{*this, "Label1"};
    };
    struct Case {
        FontSpec font;
        std::string caption;
        Color colour;
        int alignment;
        bool autoSize;
        bool enabled;
    };
    // The first two cases differ in nothing but the caption, so the second one checks that a new
    // text alone replaces the old one. The later ones change font, colour, alignment, sizing and
    // enabled state together.
    const Case cases[] = {
        {{"Courier New", 36, true},
         " $GPRMC,123519,A,4807.038,N",
         vbGreen,
         vbLeftJustify,
         true,
         true},
        {{"Courier New", 36, true},
         " $GPGGA,123520,4807.038,N",
         vbGreen,
         vbLeftJustify,
         true,
         true},
        {{"DejaVu Sans", 12}, "Local Time : 12:00:01", vbYellow, vbCenter, false, true},
        {{"Times New Roman", 20, false, true},
         "Satellite Date : 15-Mar-2024",
         RGB(200, 100, 50),
         vbRightJustify,
         false,
         true},
        {{"Arial", 14, true}, "GPS Data ok", vbWhite, vbLeftJustify, true, false},
    };

    FormTestBed bed;
    frmUnder& f = bed.forms.show<frmUnder>();
    QWidget* top = f.window();
    auto* shown = static_cast<QLabel*>(f.Label1.widget());
    unsigned seed = 7;
    auto next = [&seed](int n) {
        // A small generator with a fixed seed, so a failure can be repeated. The unsigned product
        // wraps by definition, and the low 8 bits are dropped because they repeat after a short
        // cycle. The result lies in 0 to n - 1.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    for (const Case& c : cases) {
        f.Label1.setFont(c.font);
        f.Label1.setForeColor(c.colour);
        f.Label1.setAlignment(c.alignment);
        f.Label1.setAutoSize(c.autoSize);
        f.Label1.setEnabled(c.enabled);
        f.Label1.setCaption(c.caption);
        for (int step = 0; step < 40; ++step) {
            // A few dots under and around the label, then their repaint alone (handed over
            // once the drawing handler is done, then painted).
            for (int k = 0; k < 3; ++k) {
                f.setDrawWidth(1 + next(12));
                // y runs from 20 to 159 and the label's box from 30 to 149, so dots also land
                // across its upper and lower edges.
                f.PSet(next(640), 20 + next(140), RGB(next(256), next(256), next(256)));
            }
            for (int round = 0; round < 3; ++round) QApplication::processEvents();
        }
        // What the screen shows, against the drawing with a plain label painted over it.
        const QImage screen =
            top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // A copy in the same format as the screen grab, since images in different formats would
        // not be a fair comparison. The plain label is painted onto this copy and not onto the
        // window's drawing.
        QImage expected = f.PersistentImage().image().convertToFormat(QImage::Format_RGB32);
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        // Everything is read from the widget on screen, so the expected picture follows what the
        // control passed on to Qt. The settings have to be complete: one left out would change the
        // painting and fail the comparison.
        plain.setFont(shown->font());
        plain.setPalette(shown->palette());
        plain.setAlignment(shown->alignment());
        plain.setWordWrap(shown->wordWrap());
        plain.setEnabled(shown->isEnabled());
        plain.setText(shown->text());
        plain.resize(shown->size());
        // The empty flags matter: by default render also paints the widget's background, which
        // would cover the drawing that should show between the letters.
        plain.render(&expected, shown->geometry().topLeft(), QRegion(), QWidget::RenderFlags());
        const QRect box = shown->geometry();
        // The label's box is compared first and the whole window after it, so a failure tells
        // whether the label is wrong or something around it.
        ASSERT_EQ(screen.copy(box), expected.copy(box)) << c.caption;
        ASSERT_EQ(screen, expected) << c.caption;
    }
}

// Boxes of a drawing shown at once, straight into the window's buffer, under a transparent
// label, an opaque picture box and a shape: round after round the screen shows what a
// repaint of the whole window shows, and the only paint events are for the part under the
// shape, which has no face of its own to lay over the boxes.
TEST(Render, ShowNowPutsBoxesOnTheScreenAsTheirRepaintWould) {
    struct frmShow : Form {
        explicit frmShow(FormContext& ctx) : Form(ctx, "frmShow") {
            setBorderStyle(vbBSNone);
            Move(0, 0, 400 * 15, 200 * 15);
            setBackColor(vbBlack);
            setScaleMode(vbPixels);
            setAutoRedraw(true);
            // Label, picture box and shape do not overlap each other. That lets the checks at the
            // end tell by area alone which of them a box was shown under.
            Label1.Move(20 * 15, 30 * 15, 300 * 15, 60 * 15);
            Label1.setBackStyle(vbTransparent);
            Label1.setForeColor(vbGreen);
            Label1.setFont({"Courier New", 24, true});
            Label1.setCaption("Satellite Time : 12:00:01");
            Picture1.Move(250 * 15, 100 * 15, 100 * 15, 60 * 15);
            Picture1.setBackColor(vbBlue);
            Picture1.setBorderStyle(0);
            Shape1.Move(30 * 15, 120 * 15, 60 * 15, 50 * 15);
            Shape1.setShape(2);  // an oval: the drawing shows in the corners of its box
            Shape1.setFillStyle(vbFSSolid);
            Shape1.setFillColor(vbRed);
        }
        Label Label1{*this, "Label1"};
        PictureBox Picture1{*this, "Picture1"};
        Shape Shape1{*this, "Shape1"};
    };
    struct PaintSpy : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override {
            // The region is in the coordinates of the watched widget, the same ones the controls'
            // geometry uses. Returning false lets the event go on, so the spy does not change what
            // is painted.
            if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    };

    FormTestBed bed;
    frmShow& f = bed.forms.show<frmShow>();
    f.PSet(0, 0, vbBlack);  // the persistent image exists from here on
    for (int round = 0; round < 3; ++round) QApplication::processEvents();
    QWidget* top = f.window();
    PaintSpy spy;
    // Installed after the window's first paints have been worked off, or those would count as
    // painting outside the shape.
    f.clientWidget()->installEventFilter(&spy);
    unsigned seed = 11;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    QRegion everShown;
    for (int round = 0; round < 60; ++round) {
        // A few boxes of a cell or two, in colours with every channel, written as pixels.
        QRegion boxes;
        // Writing into this image tells the window nothing about the change, which is why the
        // boxes are gathered and passed to showNow.
        QImage& pixels = f.pixels();
        for (int k = 0; k < 6; ++k) {
            // x goes up to 389 with a width of 13, so a box can reach column 401 while the last
            // one is 399. Both the writing and the gathered region are therefore cut to the image.
            const QRect box(next(390), next(170), 13, 16 + next(2) * 15);
            const QRgb colour = qRgb(next(256), next(256), next(256));
            for (const QRect& r : QRegion(box) & pixels.rect())
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) pixels.setPixel(x, y, colour);
            boxes += box & pixels.rect();
        }
        f.showNow(boxes);
        everShown += f.shownDirectly();
        // Lets any repaint that showNow left to Qt happen within the round, so the spy sees it and
        // the next boxes come on top of a finished picture.
        QApplication::processEvents();
    }
    // The spy goes before the snapshot below, which draws the whole window and could otherwise add
    // to the painted area.
    f.clientWidget()->removeEventFilter(&spy);
    // These two checks make sure the direct way was really taken beneath both controls; if
    // everything had gone through ordinary repaints, the final pictures would match just as well.
    EXPECT_FALSE((everShown & f.Label1.widget()->geometry()).isEmpty()) << "under the label";
    EXPECT_FALSE((everShown & f.Picture1.widget()->geometry()).isEmpty()) << "under the box";
    // What is left after taking away the shape's box must be empty. Boxes under the shape may be
    // repainted the ordinary way, and its corners let the drawing through.
    EXPECT_TRUE((spy.painted - f.Shape1.widget()->geometry()).isEmpty())
        << "painted outside the shape: " << spy.painted.boundingRect().x() << ","
        << spy.painted.boundingRect().y();

    const QImage screen =
        top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // The snapshot stands for a full repaint. Any box that was laid wrongly over or under a
    // control during the 60 rounds and not covered since would make the two images differ.
    const QImage whole = f.snapshot().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), whole.size());
    EXPECT_TRUE(screen == whole);
}
