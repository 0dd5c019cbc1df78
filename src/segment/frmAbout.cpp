/*
 * Shows the library's About dialog, one at a time, with title and version read from the type
 * library's accessors. ShowSingle either brings the open dialog forward or creates one, remembered
 * in g_open; the constructor places the controls at twip positions converted to pixels, and
 * Form_Load fills in the texts. The dialog deletes itself when closed, so it has to be created
 * with new, and g_open then turns null by itself.
 */
#include "segment/frmAbout.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include "segment/Module.h"
#include "segment/SegmentGeometry.h"
#include "segment/TypeLibrary.h"

namespace lumivex {

namespace {

// A QPointer, so it also clears when the owner is destroyed and takes its child dialog with it.
QPointer<frmAbout> g_open;

// Rounds to the nearest pixel by adding half a pixel before the division. With 15 twips to the
// pixel, 5654 becomes 5661 / 15 = 377. Holds for values from zero up, since integer division
// truncates towards zero.
int px(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// The parent owns the label. Text wraps inside the fixed rectangle, so text too long for its
// height is cut off.
QLabel* label(QWidget* parent, const char* name, QRect place, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

}  // namespace

// Draws every segment lit, in green on black. Needs a running QGuiApplication, as any QPixmap
// does.
QPixmap LibraryIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::black);
    QPainter p(&pm);
    // The layout works in twips: 480 is 32 pixels at 15 twips each, matching the pixmap.
    const auto lines = LayoutSegments(480, 480, 45, 30, 0);
    QPen pen(QColor(0, 255, 0));
    pen.setWidth(3);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    for (const SegmentLine& l : *lines)
        p.drawLine(QPointF(l.x1 / kTwipsPerPixel, l.y1 / kTwipsPerPixel),
                   QPointF(l.x2 / kTwipsPerPixel, l.y2 / kTwipsPerPixel));
    return pm;
}

// CustomizeWindowHint drops the default title bar hints, so title, system menu and close button
// are each asked for by name.
frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    // Paired with UnlockModule in the destructor, so the module stays locked for the dialog's
    // whole life.
    LockModule();
    setObjectName("frmAbout");
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(5730), px(3555));
    setWindowIcon(QIcon(LibraryIcon()));

    picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setPixmap(LibraryIcon());
    picIcon->setAutoFillBackground(true);
    QPalette pal = picIcon->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    picIcon->setPalette(pal);
    picIcon->setGeometry(QRect(QPoint(px(240), px(120)), QSize(32, 32)));  // sized to its picture

    lblTitle = label(this, "lblTitle", twipsRect(1050, 240, 4200, 480), "Application Title");
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = label(this, "lblVersion", twipsRect(1050, 780, 4200, 225), "Version");
    lblDescription = label(this, "lblDescription", twipsRect(1050, 1125, 4200, 780),
                           "SevenSegment shows one decimal digit drawn with seven line segments; "
                           "size, slant, margins and colours are properties of each control.");
    lblDisclaimer = label(this, "lblDisclaimer", twipsRect(315, 1995, 3870, 1230),
                          "This control is provided as it is, without warranty of any kind.");
    // Black whatever the desktop palette says; lblVersion is not in the list and keeps the
    // palette's text colour.
    for (QLabel* l : {lblTitle, lblDescription, lblDisclaimer}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
    }

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(twipsRect(4320, 3120, 1260, 345));
    cmdOK->setDefault(true);  // Enter; Esc is the dialog's cancel
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Has to come after the labels are created, because it replaces the placeholder texts of
    // lblTitle and lblVersion.
    Form_Load();
}

frmAbout::~frmAbout() {
    UnlockModule();
}

void frmAbout::Form_Load() {
    setWindowTitle(QString("About ") + LibraryTitle());
    // With the fallback macros this reads "Version 1.0.0".
    lblVersion->setText(
        QString("Version %1.%2.%3").arg(VersionMajor()).arg(VersionMinor()).arg(VersionRevision()));
    lblTitle->setText(LibraryTitle());
}

void frmAbout::cmdOK_Click() {
    close();
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The etched separator: a grey line with a white one, two pixels wide, below it.
    QPainter p(this);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.drawLine(px(90), px(1965), px(5654), px(1965));
    p.setPen(QPen(Qt::white, 2));
    // A two-pixel pen covers the row above its coordinate and the row itself. At 15 twips to the
    // pixel the grey line is on row 131 and this one, drawn at 133, fills 132 and 133, directly
    // below it.
    p.drawLine(px(105), px(1980) + 1, px(5654), px(1980) + 1);
}

frmAbout* frmAbout::Current() {
    return g_open.data();
}

// When a dialog is already open, modeless and owner are ignored and it keeps the mode and owner it
// was created with.
void frmAbout::ShowSingle(bool modeless, QWidget* owner) {
    if (g_open) {
        g_open->show();
        g_open->raise();
        g_open->activateWindow();
        return;
    }
    auto* dialog = new frmAbout(owner);
    // Set before exec, which runs its own event loop: a second call arriving meanwhile must find
    // this dialog. After exec returns the pointer is dangling and must not be used.
    g_open = dialog;
    if (modeless) {
        dialog->setModal(false);
        dialog->show();
    } else {
        dialog->exec();  // deletes itself on close
    }
}

}  // namespace lumivex
