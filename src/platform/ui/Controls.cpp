/*
 * Builds the concrete controls over Qt widgets, each keeping its own values while the widget
 * follows. Setters store a value and push it to the widget; those that change a choice or a text
 * then raise Click or Change at once. What the user does arrives by Qt signals and goes through
 * raiseFromUser, often into the same setters. A push can fire the signals that report user edits,
 * so the text, list and combo boxes hold pushing_ true around it and their slots ignore what comes
 * meanwhile. Menu and Timer have no widget and drive a QAction and an event-loop timer instead.
 */
#include "platform/ui/Controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "platform/clock/PcClock.h"
#include "platform/ui/Form.h"
#include "platform/ui/RuntimeError.h"
#include "platform/ui/Widgets_p.h"

namespace tolvane::ui {

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The windows were laid out for buttons that break a caption too wide for them onto several
// lines at word boundaries, centred both ways; QPushButton only ever draws one line. A caption
// that fits is left to QPushButton so it looks exactly as before; one that does not is drawn
// word-wrapped inside the contents rect, and a single word still too wide is clipped there.
class WrappingPushButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* e) override {
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
        // TextShowMnemonic keeps the ampersand out of the measurement: "&Save" is as wide as
        // "Save".
        const int oneLine = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
        // Wrapping needs a space to break at, so a caption of one word stays with QPushButton
        // whatever its width.
        if (oneLine <= contents.width() || !text().contains(QLatin1Char(' '))) {
            QPushButton::paintEvent(e);
            return;
        }
        QStylePainter p(this);
        // The bevel and focus frame come from the style, with the caption left out.
        const QString caption = opt.text;
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);

        // The text moves with the bevel when the button is down, by the offsets the style gives;
        // the contents rect itself stays put for the clipping.
        QRect textRect = contents;
        if (opt.state & (QStyle::State_On | QStyle::State_Sunken))
            textRect.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                               style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
        int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, this))
            flags |= Qt::TextHideMnemonic;
        // Set only after the bevel is drawn, since that reaches outside the contents rect and
        // would be cut off.
        p.setClipRect(contents);
        style()->drawItemText(&p, textRect, flags, opt.palette, opt.state & QStyle::State_Enabled,
                              caption, QPalette::ButtonText);
    }
};

// Gives the horizontal part only, with left for any unknown value; Label adds AlignTop itself.
Qt::Alignment alignmentOf(int a) {
    switch (a) {
        case vbRightJustify:
            return Qt::AlignRight;
        case vbCenter:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

// Multi-line texts keep CR LF line ends; the widget shows plain line feeds.
QString toDisplay(const std::string& s) {
    QString q = qs(s);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

// Expects bare line feeds, as the widget's plain text has them; a CR LF already in q would come
// out as CR CR LF.
std::string fromDisplay(const QString& q) {
    QString s = q;
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return s.toStdString();
}

// Character positions: in the text (CR LF counted as two) and in the widget (one).
int textToDisplayPos(const std::string& text, int pos) {
    // In "ab\r\ncd" position 4, before the c, gives 3, because the CR is not counted. Position 3,
    // between CR and LF, gives 2, the end of the first line.
    int shown = 0;
    for (int i = 0; i < pos && i < static_cast<int>(text.size()); ++i) {
        if (text[i] == '\r' && i + 1 < static_cast<int>(text.size()) && text[i + 1] == '\n')
            continue;
        ++shown;
    }
    return shown;
}

int displayToTextPos(const std::string& text, int shownPos) {
    // The reverse of textToDisplayPos: in "ab\r\ncd" the shown position 3 gives 4. CR and LF are
    // stepped over together, so the result does not fall between them, and a position past the end
    // gives the text's length.
    int shown = 0, i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && shown < shownPos) {
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        ++i;
        ++shown;
    }
    return i;
}

// The caller names the roles because the widgets paint with different ones: text and list boxes
// with Text on Base, push buttons with ButtonText on Button, check boxes and frames with
// WindowText on Window.
void setPaletteColors(QWidget* w, QPalette::ColorRole fg, Color fore, QPalette::ColorRole bg,
                      Color back) {
    QPalette pal = w->palette();
    pal.setColor(fg, toQColor(fore));
    pal.setColor(bg, toQColor(back));
    // A disabled control keeps its background and shows its text greyed.
    pal.setColor(QPalette::Disabled, fg, toQColor(disabledTextColor(back)));
    w->setPalette(pal);
}
}  // namespace

// ---------------------------------------------------------------- Label

Label::Label(Container& c, std::string name) : Control(c, std::move(name), ControlKind::Label) {
    auto* l = new LabelWidget;
    // Without this QLabel guesses the format, and a caption that looks like markup would be shown
    // as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setAutoFillBackground(true);
    attachWidget(l);
}

void Label::setCaption(const std::string& text) {
    if (text == caption_) return;
    caption_ = text;
    static_cast<QLabel*>(widget())->setText(qs(text));
    if (autoSize_) fitToText();
}

void Label::setAlignment(int a) {
    alignment_ = a;
    static_cast<QLabel*>(widget())->setAlignment(alignmentOf(a) | Qt::AlignTop);
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    // A label of fixed size always wraps. One that sizes itself wraps only when wordWrap_ is set,
    // because otherwise its width follows the text.
    static_cast<QLabel*>(widget())->setWordWrap(!on || wordWrap_);
    if (on) fitToText();
}

void Label::setWordWrap(bool on) {
    wordWrap_ = on;
    static_cast<QLabel*>(widget())->setWordWrap(!autoSize_ || on);
    if (autoSize_) fitToText();
}

void Label::setBackStyle(int s) {
    backStyle_ = s;
    applyColors();
}

void Label::setBorderStyle(int s) {
    borderStyle_ = s;
    auto* l = static_cast<QLabel*>(widget());
    l->setFrameStyle(s == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    if (autoSize_) fitToText();
}

void Label::applyColors() {
    Control::applyColors();
    // With the fill off, what lies behind the label shows through; backColor_ stays stored for
    // when the label is opaque again.
    if (widget()) widget()->setAutoFillBackground(backStyle_ == vbOpaque);
}

void Label::applyFont() {
    Control::applyFont();
    if (autoSize_) fitToText();
}

void Label::fitToText() {
    // Measures in pixels and stores twips. With word wrap the width is kept and only the height
    // follows: a bordered label 100 px wide wraps at 96, and 30 px of text make it 34 high.
    // Without wrap both sides follow the text, and an empty caption still gets the height of one
    // line.
    const QFontMetrics fm(toQFont(font_));
    const QString text = qs(caption_);
    const int frame = borderStyle_ == 1 ? 2 : 0;
    QRect r;
    if (wordWrap_) {
        // The lower bound of 1 keeps the wrapping rect valid for a label narrower than its own
        // frame; the large height lets the text run as long as it needs.
        r = fm.boundingRect(QRect(0, 0, std::max(twipsToPx(width_) - 2 * frame, 1), 100000),
                            Qt::TextWordWrap, text);
        height_ = (r.height() + 2 * frame) * Screen::kTwipsPerPixel;
    } else {
        r = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, text);
        width_ = (r.width() + 2 * frame) * Screen::kTwipsPerPixel;
        height_ = (std::max(r.height(), fm.height()) + 2 * frame) * Screen::kTwipsPerPixel;
    }
    applyGeometry();
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::TextBox) {
    // Set before makeWidget, which applies the colours to the new widget.
    foreColor_ = vbWindowText;
    backColor_ = vbWindowBackground;
    makeWidget();
}

// Makes the widget that fits multiLine_; the casts throughout this class rely on the two agreeing.
// replaceWidget restores what all controls share, and the setters called afterwards are given
// their own stored values to bring a fresh widget up to date. The text goes last, once the length
// limit is in place.
void TextBox::makeWidget() {
    if (multiLine_) {
        auto* e = new QPlainTextEdit;
        // textChanged also fires when code sets the text, so pushing_ must be checked. The widget
        // is the connection's context, which ties the lambda to this widget rather than to its
        // successor.
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] {
            if (!pushing_) userEdited();
        });
        replaceWidget(e);
    } else {
        auto* e = new QLineEdit;
        QObject::connect(e, &QLineEdit::textEdited, e, [this] {
            if (!pushing_) userEdited();
        });
        replaceWidget(e);
    }
    setScrollBars(scrollBars_);
    setLocked(locked_);
    setMaxLength(maxLength_);
    setAlignment(alignment_);
    setBorderStyle(borderStyle_);
    pushText();
}

void TextBox::pushText() {
    // Cleared because the widget is about to hold the current text_; a push that was put off is
    // settled by this one.
    pending_ = false;
    pushing_ = true;
    if (multiLine_) {
        static_cast<QPlainTextEdit*>(widget())->setPlainText(toDisplay(text_));
    } else {
        // A text set by code shows from its first character, its caret at the start; Qt
        // would leave the caret at the end and scroll a long text's beginning out of view.
        auto* e = static_cast<QLineEdit*>(widget());
        e->setText(qs(text_));
        e->setCursorPosition(0);
    }
    pushing_ = false;
}

// Here the widget leads and text_ follows. Nothing is written back, as that would move the caret
// while the user types.
void TextBox::userEdited() {
    if (multiLine_) {
        text_ = fromDisplay(static_cast<QPlainTextEdit*>(widget())->toPlainText());
    } else {
        text_ = static_cast<QLineEdit*>(widget())->text().toStdString();
    }
    raiseFromUser(handlersIfAny() ? handlers_->change : nullptr);
}

void TextBox::setText(const std::string& text) {
    std::string t = text;
    // Cutting comes before the comparison: with a limit of 3, setting "abcd" over "abc" is no
    // change and raises nothing.
    if (maxLength_ > 0 && static_cast<int>(t.size()) > maxLength_) t.resize(maxLength_);
    if (t == text_) return;
    text_ = std::move(t);
    // A hidden window shows nothing: its widget takes the text (and lays it out) when the
    // window shows, rather than on each of the many sets a hidden window's fields get.
    const QWidget* top = widget()->window();
    if (top && !top->isVisible() && top != widget()) {
        // Only the widget lags behind; text_ is already current and Change is still raised below.
        // Methods that need the widget's caret or selection call pushPendingText first.
        pending_ = true;
    } else {
        pushText();
    }
    raiseChange();
}

void TextBox::setMultiLine(bool on) {
    if (on == multiLine_) return;
    // The two modes use different Qt classes, so the widget is rebuilt. Text and properties come
    // back from the members; the caret and the selection do not.
    multiLine_ = on;
    makeWidget();
}

void TextBox::setScrollBars(int s) {
    // Stored even for a single-line box, so that makeWidget can apply it if the box becomes
    // multi-line.
    scrollBars_ = s;
    if (!multiLine_) return;
    auto* e = static_cast<QPlainTextEdit*>(widget());
    const bool v = s == vbVertical || s == vbBoth, h = s == vbHorizontal || s == vbBoth;
    e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal bar means that long lines run on and are scrolled to; without one they wrap at
    // the widget's width.
    e->setLineWrapMode(h ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void TextBox::setLocked(bool on) {
    locked_ = on;
    if (multiLine_) {
        static_cast<QPlainTextEdit*>(widget())->setReadOnly(on);
    } else {
        static_cast<QLineEdit*>(widget())->setReadOnly(on);
    }
}

void TextBox::setMaxLength(int n) {
    // Zero or less means no limit and is stored as 0. The line edit then gets 32767, which is Qt's
    // own default.
    maxLength_ = std::max(n, 0);
    if (!multiLine_) static_cast<QLineEdit*>(widget())->setMaxLength(n > 0 ? n : 32767);
}

void TextBox::setAlignment(int a) {
    alignment_ = a;
    if (!multiLine_) static_cast<QLineEdit*>(widget())->setAlignment(alignmentOf(a));
}

void TextBox::setBorderStyle(int s) {
    borderStyle_ = s;
    if (multiLine_) {
        static_cast<QPlainTextEdit*>(widget())->setFrameStyle(s == 0 ? QFrame::NoFrame
                                                                     : QFrame::StyledPanel);
    } else {
        static_cast<QLineEdit*>(widget())->setFrame(s != 0);
    }
}

int TextBox::SelStart() const {
    // Pushing a delayed text changes the widget but not the control's value, which is why a const
    // method may do it. Without it the caret would belong to the old text.
    const_cast<TextBox*>(this)->pushPendingText();
    if (multiLine_) {
        const auto c = static_cast<QPlainTextEdit*>(widget())->textCursor();
        return displayToTextPos(text_, c.selectionStart());
    }
    auto* e = static_cast<QLineEdit*>(widget());
    // QLineEdit reports -1 as the selection start when nothing is selected, so the caret position
    // stands in.
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

int TextBox::SelLength() const {
    const_cast<TextBox*>(this)->pushPendingText();
    if (multiLine_) {
        const auto c = static_cast<QPlainTextEdit*>(widget())->textCursor();
        // Both ends are converted before subtracting, so a selected line break counts as two. In
        // "ab\r\ncd" the shown range 1 to 4 becomes 1 to 5, a length of 4.
        return displayToTextPos(text_, c.selectionEnd()) -
               displayToTextPos(text_, c.selectionStart());
    }
    auto* e = static_cast<QLineEdit*>(widget());
    return e->hasSelectedText() ? static_cast<int>(e->selectedText().size()) : 0;
}

void TextBox::setSelStart(int start) {
    pushPendingText();
    // A start beyond either end is moved to that end. Placing the caret also drops the selection,
    // so the start has to be set before the length.
    start = std::clamp(start, 0, static_cast<int>(text_.size()));
    if (multiLine_) {
        auto* e = static_cast<QPlainTextEdit*>(widget());
        QTextCursor c = e->textCursor();
        c.setPosition(textToDisplayPos(text_, start));
        e->setTextCursor(c);
        e->ensureCursorVisible();
    } else {
        static_cast<QLineEdit*>(widget())->setCursorPosition(start);
    }
}

void TextBox::setSelLength(int length) {
    pushPendingText();
    const int start = SelStart();
    // The selection stops at the end of the text: with 10 characters, start 7 and length 5, the
    // end is 10 and three are selected. A negative length selects nothing.
    const int end = std::clamp(start + std::max(length, 0), 0, static_cast<int>(text_.size()));
    if (multiLine_) {
        auto* e = static_cast<QPlainTextEdit*>(widget());
        QTextCursor c = e->textCursor();
        c.setPosition(textToDisplayPos(text_, start));
        // The first setPosition placed both anchor and caret at the start; KeepAnchor now moves
        // the caret alone, which makes the selection.
        c.setPosition(textToDisplayPos(text_, end), QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    } else {
        static_cast<QLineEdit*>(widget())->setSelection(start, end - start);
    }
}

std::string TextBox::SelText() const {
    const int start = SelStart();
    // Cut from text_ rather than from the widget, so line breaks come out as CR LF.
    return text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()));
}

void TextBox::setSelText(const std::string& text) {
    // Start and length are read first because setText puts the caret back to the beginning.
    // Replacing 3 characters from position 1 of "hello" with "i" gives "hio" and the caret at 2.
    // Passing through setText applies the length limit and raises Change; setSelStart then clamps
    // the caret if the text was cut.
    const auto start = static_cast<std::size_t>(SelStart());
    const auto length = static_cast<std::size_t>(SelLength());
    std::string t = text_;
    t.replace(start, length, text);
    setText(t);
    setSelStart(static_cast<int>(start + text.size()));
}

void TextBox::applyColors() {
    if (!widget()) return;
    setPaletteColors(widget(), QPalette::Text, foreColor_, QPalette::Base, backColor_);
}

void TextBox::applyFont() {
    Control::applyFont();
}

// ---------------------------------------------------------------- CommandButton

CommandButton::CommandButton(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::CommandButton) {
    auto* b = new WrappingPushButton;
    // In a dialog Qt would otherwise make a button the default one as soon as it has the focus;
    // here only setDefault decides.
    b->setAutoDefault(false);
    // The handler is looked up at each click, so one registered or replaced after construction is
    // the one that runs.
    QObject::connect(b, &QPushButton::clicked, b,
                     [this] { raiseFromUser(handlersIfAny() ? handlers_->click : nullptr); });
    attachWidget(b);
}

void CommandButton::setCaption(const std::string& text) {
    if (text == caption_) return;
    caption_ = text;
    static_cast<QPushButton*>(widget())->setText(qs(text));
}

void CommandButton::setStyle(int s) {
    style_ = s;
    applyColors();
}

void CommandButton::setDefault(bool on) {
    default_ = on;
    static_cast<QPushButton*>(widget())->setDefault(on);
}

void CommandButton::applyColors() {
    if (!widget()) return;
    // backColor_ is shown only when style_ is 1; otherwise it is just stored, which is why
    // setStyle applies the colours again.
    setPaletteColors(widget(), QPalette::ButtonText, foreColor_, QPalette::Button,
                     style_ == 1 ? backColor_ : vbButtonFace);
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::OptionButton) {
    auto* b = new QRadioButton;
    // Qt's own grouping is switched off because setValue does it per container, and an exclusive
    // button in Qt refuses to be unchecked by code.
    b->setAutoExclusive(false);
    b->setAutoFillBackground(true);
    QObject::connect(b, &QRadioButton::clicked, b, [this] {
        raiseFromUser([this] {
            setValue(true);
            // Qt has already toggled the widget by now. Clicking the chosen button unchecks it,
            // and setValue(true) returns early as nothing changed, so this push is what puts the
            // mark back.
            pushValue();
        });
    });
    attachWidget(b);
}

void OptionButton::setCaption(const std::string& text) {
    caption_ = text;
    static_cast<QRadioButton*>(widget())->setText(qs(text));
}

void OptionButton::pushValue() {
    if (widget()) static_cast<QRadioButton*>(widget())->setChecked(value_);
}

void OptionButton::setValue(bool on) {
    // Switching off raises no Click and leaves the rest of the group alone, so a group may end up
    // with no button chosen.
    if (!on) {
        if (value_) {
            value_ = false;
            pushValue();
        }
        return;
    }
    if (value_) return;
    // The others in the same container are cleared first and without a Click of their own. The
    // kind check is what makes the cast below valid.
    for (Control* c : Parent().Controls()) {
        if (c == this || c->kind() != ControlKind::OptionButton || &c->container() != &container())
            continue;
        auto* other = static_cast<OptionButton*>(c);
        if (other->value_) {
            other->value_ = false;
            other->pushValue();
        }
    }
    value_ = true;
    pushValue();
    // Raised after the walk over Controls() is over and value_ is set, so the handler sees the
    // finished group and may add or remove controls.
    raiseClick();
}

void OptionButton::applyColors() {
    if (!widget()) return;
    setPaletteColors(widget(), QPalette::WindowText, foreColor_, QPalette::Window, backColor_);
}

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::CheckBox) {
    auto* b = new QCheckBox;
    b->setAutoFillBackground(true);
    QObject::connect(b, &QCheckBox::clicked, b, [this] {
        raiseFromUser([this] {
            // Worked out from value_, not from the state Qt has just toggled to. A grayed box
            // becomes checked, and a user's click never leads to grayed.
            setValue(value_ == vbChecked ? vbUnchecked : vbChecked);
            pushValue();
        });
    });
    attachWidget(b);
}

void CheckBox::setCaption(const std::string& text) {
    caption_ = text;
    static_cast<QCheckBox*>(widget())->setText(qs(text));
}

void CheckBox::pushValue() {
    auto* b = static_cast<QCheckBox*>(widget());
    if (!b) return;
    // The third state is allowed only while the value is grayed; left on, Qt's own toggling would
    // pass through it.
    b->setTristate(value_ == vbGrayed);
    b->setCheckState(value_ == vbChecked  ? Qt::Checked
                     : value_ == vbGrayed ? Qt::PartiallyChecked
                                          : Qt::Unchecked);
}

void CheckBox::setValue(int v) {
    if (v < vbUnchecked || v > vbGrayed) throw RuntimeError(380, "Invalid property value");
    // Setting the same value again raises no Click; a real change does, whether it came from code
    // or from the user.
    if (v == value_) return;
    value_ = v;
    pushValue();
    raiseClick();
}

void CheckBox::applyColors() {
    if (!widget()) return;
    setPaletteColors(widget(), QPalette::WindowText, foreColor_, QPalette::Window, backColor_);
}

// ---------------------------------------------------------------- Frame

Frame::Frame(Container& c, std::string name) : Control(c, std::move(name), ControlKind::Frame) {
    auto* g = new QGroupBox;
    g->setAutoFillBackground(true);
    attachWidget(g);
}

void Frame::setCaption(const std::string& text) {
    caption_ = text;
    // Without a border the title is not shown; caption_ keeps it until setBorderStyle puts it
    // back.
    if (borderStyle_ != 0) static_cast<QGroupBox*>(widget())->setTitle(qs(text));
}

void Frame::setBorderStyle(int s) {
    borderStyle_ = s;
    auto* g = static_cast<QGroupBox*>(widget());
    if (s == 0) {
        g->setTitle(QString());
        // The style sheet takes away the box and the room kept around it. The empty sheet in the
        // other branch returns the frame to the platform's normal look.
        g->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0; padding: 0; }"));
    } else {
        g->setTitle(qs(caption_));
        g->setStyleSheet(QString());
    }
}

void Frame::applyColors() {
    if (!widget()) return;
    setPaletteColors(widget(), QPalette::WindowText, foreColor_, QPalette::Window, backColor_);
}

// ---------------------------------------------------------------- PictureBox

PictureBox::PictureBox(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::PictureBox) {
    attachWidget(new SurfaceWidget(this, nullptr));
}

QSize PictureBox::surfaceSizePx() const {
    // Uses the same rounding as applyGeometry, so the surface and the widget are asked for the
    // same size.
    return QSize(twipsToPx(width_), twipsToPx(height_));
}

void PictureBox::Move(int left, int top, int width, int height) {
    Control::Move(left, top, width, height);
    // Comes after the base call because surfaceSizePx reads the stored width and height, which
    // must be the new ones by then.
    surfaceResized();
}

void PictureBox::setPicture(const StdPicture& p) {
    picture_ = p;
    // Resizing comes before the background is renewed, so that is done at the final size. An empty
    // picture leaves the size as it is.
    if (autoSize_ && !p.isEmpty())
        Move(left_, top_, p.widthPx() * Screen::kTwipsPerPixel,
             p.heightPx() * Screen::kTwipsPerPixel);
    surfaceBackgroundChanged();
}

void PictureBox::setAutoSize(bool on) {
    autoSize_ = on;
    // Setting the current picture again runs the resizing in setPicture; switching off keeps the
    // size reached.
    if (on) setPicture(picture_);
}

void PictureBox::setBorderStyle(int s) {
    borderStyle_ = s;
}

void PictureBox::applyColors() {
    // A new back colour wipes the drawing, as on a window.
    if (widget()) surfaceBackgroundChanged();
}

void PictureBox::mouseUnits(double px, double py, float& x, float& y) const {
    // Handlers get the position in the units of the picture's own coordinate conversion, not in
    // twips as for other controls.
    x = static_cast<float>(fromPixelX(px));
    y = static_cast<float>(fromPixelY(py));
}

void PictureBox::surfacePaintEvent() {
    if (paint_) raiseFromUser(paint_);
}

// ---------------------------------------------------------------- Image

Image::Image(Container& c, std::string name) : Control(c, std::move(name), ControlKind::Image) {
    attachWidget(new ImageWidget);
}

void Image::setPicture(const StdPicture& p) {
    // The same pixels again (a picture loaded once and handed over anew): nothing to redo.
    if (p.image().cacheKey() == picture_.image().cacheKey() && p.isEmpty() == picture_.isEmpty())
        return;
    picture_ = p;
    auto* w = static_cast<ImageWidget*>(widget());
    // The widget paints from its own copy, so the picture has to be set in both places.
    w->picture = p;
    if (!stretch_ && !p.isEmpty())
        Move(left_, top_, p.widthPx() * Screen::kTwipsPerPixel,
             p.heightPx() * Screen::kTwipsPerPixel);
    w->update();
}

void Image::setStretch(bool on) {
    stretch_ = on;
    // Stretching keeps the control's size and fits the picture to it. Switching it off does the
    // opposite and gives the control the picture's size again.
    static_cast<ImageWidget*>(widget())->stretch = on;
    if (!on && !picture_.isEmpty())
        Move(left_, top_, picture_.widthPx() * Screen::kTwipsPerPixel,
             picture_.heightPx() * Screen::kTwipsPerPixel);
    widget()->update();
}

// ---------------------------------------------------------------- Shape

Shape::Shape(Container& c, std::string name) : Control(c, std::move(name), ControlKind::Shape) {
    backColor_ = vbWindowBackground;
    auto* w = new ShapeWidget;
    // Mouse events pass through the shape to whatever lies beneath it.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    attachWidget(w);
}

void Shape::applyColors() {
    if (auto* w = static_cast<ShapeWidget*>(widget())) {
        // The colour goes into a field of the widget rather than into its palette, and a plain
        // field does not repaint by itself, hence the update.
        w->backColor = backColor_;
        w->update();
    }
}

// Each setter writes the value twice, in the control for reading back and in the widget for
// painting, and then asks for a repaint. A new property needs a field in both classes.
#define TOLVANE_SHAPE_SETTER(setter, member, field, type) \
    void Shape::setter(type v) {                          \
        member = v;                                       \
        auto* w = static_cast<ShapeWidget*>(widget());    \
        w->field = v;                                     \
        w->update();                                      \
    }
TOLVANE_SHAPE_SETTER(setShape, shape_, shape, int)
TOLVANE_SHAPE_SETTER(setBackStyle, backStyle_, backStyle, int)
TOLVANE_SHAPE_SETTER(setFillStyle, fillStyle_, fillStyle, int)
TOLVANE_SHAPE_SETTER(setFillColor, fillColor_, fillColor, Color)
TOLVANE_SHAPE_SETTER(setBorderColor, borderColor_, borderColor, Color)
TOLVANE_SHAPE_SETTER(setBorderWidth, borderWidth_, borderWidth, int)
TOLVANE_SHAPE_SETTER(setBorderStyle, borderStyle_, borderStyle, int)
#undef TOLVANE_SHAPE_SETTER

// ---------------------------------------------------------------- Line

Line::Line(Container& c, std::string name) : Control(c, std::move(name), ControlKind::Line) {
    auto* w = new LineWidget;
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    attachWidget(w);
    // attachWidget has just applied the default size; this puts the widget around the actual end
    // points.
    place();
}

void Line::setPoints(int x1, int y1, int x2, int y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    place();
}

void Line::place() {
    // The widget is the box around both points, widened by pad so that thick ends are not cut.
    // From (10,5) to (30,5) in pixels with width 1, pad is 1 and the corner is (9,4), the line
    // runs from (1,1) to (21,1) inside it, and the box is 23 by 3. The extra 1 makes room for the
    // last pixel.
    const int pad = std::max(borderWidth_, 1);
    const int ax = twipsToPx(x1_), ay = twipsToPx(y1_), bx = twipsToPx(x2_), by = twipsToPx(y2_);
    const int left = std::min(ax, bx) - pad, top = std::min(ay, by) - pad;
    auto* w = static_cast<LineWidget*>(widget());
    w->from = QPointF(ax - left, ay - top);
    w->to = QPointF(bx - left, by - top);
    w->borderColor = borderColor_;
    w->borderWidth = borderWidth_;
    w->borderStyle = borderStyle_;
    // Whole pixels turned into twips round back to the same pixels, so the box lands exactly where
    // it was computed.
    Control::Move(left * Screen::kTwipsPerPixel, top * Screen::kTwipsPerPixel,
                  (std::abs(bx - ax) + 2 * pad + 1) * Screen::kTwipsPerPixel,
                  (std::abs(by - ay) + 2 * pad + 1) * Screen::kTwipsPerPixel);
    // Needed even after Move, which does nothing when the box is unchanged, as when only the
    // colour differs or the line takes the other diagonal.
    w->update();
}

void Line::setBorderColor(Color c) {
    borderColor_ = c;
    place();
}
void Line::setBorderWidth(int px) {
    borderWidth_ = px;
    place();
}
void Line::setBorderStyle(int s) {
    borderStyle_ = s;
    place();
}

// ---------------------------------------------------------------- ListBox

ListBox::ListBox(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::ListBox) {
    foreColor_ = vbWindowText;
    backColor_ = vbWindowBackground;
    auto* l = new QListWidget;
    // Scrolling by items makes the scroll bar's value a row number, which the slot below stores
    // directly as topIndex_.
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QObject::connect(l, &QListWidget::currentRowChanged, l, [this](int row) {
        // The current row also changes when code inserts, removes or selects; only a change made
        // by the user may go on to setListIndex.
        if (pushing_) return;
        raiseFromUser([this, row] { setListIndex(row); });
    });
    QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, l, [this](int v) {
        if (!pushing_) topIndex_ = v;
    });
    attachWidget(l);
}

void ListBox::AddItem(const std::string& item, int index) {
    const int n = ListCount();
    // Any index outside 0 to the count appends the item.
    if (index < 0 || index > n) index = n;
    if (index < 0 || index > n) throw RuntimeError(5, "Invalid procedure call or argument");
    items_.insert(items_.begin() + index, item);
    newIndex_ = index;
    pushing_ = true;
    static_cast<QListWidget*>(widget())->insertItem(index, qs(item));
    // Keeps the same item chosen: with row 2 selected, inserting at 1 makes it row 3. No Click is
    // raised, since the choice itself has not changed.
    if (listIndex_ >= index) {
        ++listIndex_;
        static_cast<QListWidget*>(widget())->setCurrentRow(listIndex_);
    }
    pushing_ = false;
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount())
        throw RuntimeError(5, "Invalid procedure call or argument");
    items_.erase(items_.begin() + index);
    pushing_ = true;
    // takeItem hands over ownership of the row, so it has to be deleted here.
    delete static_cast<QListWidget*>(widget())->takeItem(index);
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    // Qt moves the selection to a neighbour when the current row goes; this puts back the row
    // worked out above, or none if the chosen item was the one removed.
    static_cast<QListWidget*>(widget())->setCurrentRow(listIndex_);
    // The scroll bar's reports are ignored while pushing_ is set, so the index is brought into
    // range by hand; an empty list gives 0.
    topIndex_ = std::clamp(topIndex_, 0, std::max(ListCount() - 1, 0));
    pushing_ = false;
}

void ListBox::Clear() {
    items_.clear();
    listIndex_ = -1;
    topIndex_ = 0;
    newIndex_ = -1;
    pushing_ = true;
    static_cast<QListWidget*>(widget())->clear();
    pushing_ = false;
}

const std::string& ListBox::List(int index) const {
    if (index < 0 || index >= ListCount()) throw RuntimeError(381, "Invalid property array index");
    // The reference points into items_ and holds only until the list is changed.
    return items_[static_cast<std::size_t>(index)];
}

void ListBox::setList(int index, const std::string& item) {
    if (index < 0 || index >= ListCount()) throw RuntimeError(381, "Invalid property array index");
    items_[static_cast<std::size_t>(index)] = item;
    // The row exists because items_ and the widget's rows are always changed together. Neither the
    // selection nor any event is touched.
    static_cast<QListWidget*>(widget())->item(index)->setText(qs(item));
}

void ListBox::setListIndex(int index) {
    // -1 is allowed and means that nothing is selected.
    if (index < -1 || index >= ListCount()) throw RuntimeError(380, "Invalid property value");
    if (index == listIndex_) return;
    listIndex_ = index;
    pushing_ = true;
    static_cast<QListWidget*>(widget())->setCurrentRow(index);
    pushing_ = false;
    // Comes after pushing_ is cleared, so a handler may change the list or the selection in its
    // turn.
    raiseClick();
}

void ListBox::setTopIndex(int index) {
    if (index < 0 || (index >= ListCount() && ListCount() > 0))
        throw RuntimeError(380, "Invalid property value");
    // Keeps the row that was asked for, even if the widget cannot scroll that far, because the
    // scroll bar's report is ignored during the push.
    topIndex_ = index;
    auto* l = static_cast<QListWidget*>(widget());
    pushing_ = true;
    if (QListWidgetItem* it = l->item(index)) l->scrollToItem(it, QAbstractItemView::PositionAtTop);
    pushing_ = false;
}

std::string ListBox::Text() const {
    return listIndex_ >= 0 ? items_[static_cast<std::size_t>(listIndex_)] : std::string();
}

void ListBox::applyColors() {
    if (!widget()) return;
    setPaletteColors(widget(), QPalette::Text, foreColor_, QPalette::Base, backColor_);
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::ComboBox) {
    foreColor_ = vbWindowText;
    backColor_ = vbWindowBackground;
    auto* b = new QComboBox;
    b->setEditable(true);
    // Otherwise Enter in the edit field would add the typed text as a row of the widget that
    // items_ knows nothing of.
    b->setInsertPolicy(QComboBox::NoInsert);
    // activated fires only for a choice by the user, and also when the same row is picked again;
    // setListIndex then returns without a Click.
    QObject::connect(b, qOverload<int>(&QComboBox::activated), b, [this](int row) {
        if (pushing_) return;
        raiseFromUser([this, row] { setListIndex(row); });
    });
    QObject::connect(b, &QComboBox::editTextChanged, b, [this](const QString& t) {
        if (pushing_) return;
        text_ = t.toStdString();
        raiseFromUser(handlersIfAny() ? handlers_->change : nullptr);
    });
    attachWidget(b);
}

void ComboBox::setStyle(int s) {
    style_ = s;
    pushing_ = true;
    // Switching creates or removes the inner line edit, and a text change this causes must not
    // pass for typing.
    static_cast<QComboBox*>(widget())->setEditable(s != vbComboDropdownList);
    pushing_ = false;
}

void ComboBox::AddItem(const std::string& item, int index) {
    const int n = ListCount();
    if (index < 0 || index > n) index = n;
    items_.insert(items_.begin() + index, item);
    pushing_ = true;
    auto* b = static_cast<QComboBox*>(widget());
    b->insertItem(index, qs(item));
    if (listIndex_ >= index) ++listIndex_;
    // Qt selects the first item added to an empty combo box by itself, so the stored index is put
    // back, -1 included. That may alter the edit field, so the text is restored after it.
    b->setCurrentIndex(listIndex_);
    if (b->isEditable()) b->setEditText(qs(text_));
    pushing_ = false;
}

void ComboBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount())
        throw RuntimeError(5, "Invalid procedure call or argument");
    items_.erase(items_.begin() + index);
    pushing_ = true;
    auto* b = static_cast<QComboBox*>(widget());
    b->removeItem(index);
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    // Removing a row can move Qt's current row and the edit text with it, so both are put back
    // from the members, the index first. No event is raised.
    b->setCurrentIndex(listIndex_);
    if (b->isEditable()) b->setEditText(qs(text_));
    pushing_ = false;
}

void ComboBox::Clear() {
    items_.clear();
    listIndex_ = -1;
    text_.clear();
    pushing_ = true;
    static_cast<QComboBox*>(widget())->clear();
    pushing_ = false;
}

const std::string& ComboBox::List(int index) const {
    if (index < 0 || index >= ListCount()) throw RuntimeError(381, "Invalid property array index");
    return items_[static_cast<std::size_t>(index)];
}

void ComboBox::setListIndex(int index) {
    if (index < -1 || index >= ListCount()) throw RuntimeError(380, "Invalid property value");
    if (index == listIndex_) return;
    listIndex_ = index;
    // The text follows the chosen item and is empty for -1. As the edit field's own report is
    // muted, choosing a row by code raises Click but not Change.
    text_ = index >= 0 ? items_[static_cast<std::size_t>(index)] : std::string();
    pushing_ = true;
    auto* b = static_cast<QComboBox*>(widget());
    b->setCurrentIndex(index);
    if (b->isEditable()) b->setEditText(qs(text_));
    pushing_ = false;
    raiseClick();
}

void ComboBox::setText(const std::string& text) {
    if (text == text_) return;
    auto found = std::find(items_.begin(), items_.end(), text);
    if (style_ == vbComboDropdownList) {
        // A drop-down list takes only a text that is one of its items, and treats it as a
        // selection, so Click is raised instead of Change.
        if (found == items_.end()) throw RuntimeError(383, "'Text' property is read-only");
        setListIndex(static_cast<int>(found - items_.begin()));
        return;
    }
    text_ = text;
    // An exact match selects that row, the first one if the text occurs twice: "a" in the list a,
    // b, a gives 0. Any other text leaves no row selected.
    listIndex_ = found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
    pushing_ = true;
    auto* b = static_cast<QComboBox*>(widget());
    // Has to precede setEditText, because changing the row also changes the text in the edit
    // field.
    b->setCurrentIndex(listIndex_);
    b->setEditText(qs(text_));
    pushing_ = false;
    raiseChange();
}

void ComboBox::applyColors() {
    if (!widget()) return;
    QPalette pal = widget()->palette();
    pal.setColor(QPalette::Text, toQColor(foreColor_));
    pal.setColor(QPalette::Base, toQColor(backColor_));
    pal.setColor(QPalette::ButtonText, toQColor(foreColor_));
    widget()->setPalette(pal);
}

// ---------------------------------------------------------------- Menu

Menu::Menu(Container& form, std::string name) : Control(form, std::move(name), ControlKind::Menu) {
    QMenuBar* bar = Parent().menuBar();
    menu_ = new QMenu(Parent().window());
    action_ = bar->addMenu(menu_);
    made();
    // The menu exists already, so this call only connects its Click.
    popup();
}

Menu::Menu(Menu& parent, std::string name)
    : Control(parent.container(), std::move(name), ControlKind::Menu), parent_(&parent) {
    // The first child turns its parent from a plain item into a submenu, as popup makes the
    // parent's menu on demand.
    QMenu* into = parent.popup();
    action_ = new QAction(into);
    into->addAction(action_);
    made();
}

void Menu::made() {
    QObject::connect(action_, &QAction::triggered, action_, [this] {
        // Tested when the item is triggered, not when connected, since a child may be added later;
        // an item with a submenu raises Click on opening instead.
        if (!menu_) raiseFromUser(handlersIfAny() ? handlers_->click : nullptr);
    });
}

Menu::~Menu() {
    if (menu_) menu_->deleteLater();
    // The action of a top-level menu belongs to its QMenu and goes with it; an item below a parent
    // made its own and has to dispose of it.
    if (action_ && parent_) action_->deleteLater();
}

QMenu* Menu::popup() {
    if (!menu_) {
        menu_ = new QMenu(Parent().window());
        menu_->setTitle(qs(caption_));
        action_->setMenu(menu_);
    }
    // A top-level menu gets menu_ in the constructor, so a menu that exists need not be connected
    // yet. The property marks it, and keeps later calls from connecting twice and raising Click
    // twice.
    if (!menu_->property("tolvaneWired").toBool()) {
        menu_->setProperty("tolvaneWired", true);
        // Opening a menu is its Click (a window updates check marks there).
        QObject::connect(menu_, &QMenu::aboutToShow, menu_,
                         [this] { raiseFromUser(handlersIfAny() ? handlers_->click : nullptr); });
    }
    return menu_;
}

void Menu::setCaption(const std::string& text) {
    caption_ = text;
    // The caption "-" makes a dividing line, and any other caption turns the item back into a
    // normal one.
    action_->setSeparator(text == "-");
    action_->setText(qs(text));
    if (menu_) menu_->setTitle(qs(text));
    if (!parent_) Parent().layoutWindow();  // the menu bar's height may change
}

void Menu::setChecked(bool on) {
    checked_ = on;
    // Only a checkable action shows a mark, so this goes first. Once on it stays on, and
    // unchecking just clears the mark.
    action_->setCheckable(on || action_->isCheckable());
    action_->setChecked(on);
}

void Menu::setEnabled(bool on) {
    // With no widget to follow, the value is stored and passed to the action directly, here and in
    // setVisible.
    enabled_ = on;
    action_->setEnabled(on);
}

void Menu::setVisible(bool on) {
    visible_ = on;
    action_->setVisible(on);
}

// ---------------------------------------------------------------- Timer

namespace {
platform::EventLoop& loopOf(Container& c) {
    platform::EventLoop* loop = c.containerForm().services().loop;
    // Thrown while timer_ is being initialised, so no Timer comes into being; the base part is
    // already built and its destructor unregisters the control again.
    if (!loop) throw std::logic_error("A window timer needs the event loop service");
    return *loop;
}
}  // namespace

Timer::Timer(Container& c, std::string name, int intervalMs, bool enabled)
    : Control(c, std::move(name), ControlKind::Timer), timer_(loopOf(c), intervalMs, enabled) {
    enabled_ = enabled;
    visible_ = false;
    timer_.setHandler([this] {
        if (!dead_) raiseFromUser(tick_);
    });
}

void Timer::setEnabled(bool on) {
    // Once stopForGood has run, the timer cannot be switched on again.
    if (dead_) return;
    enabled_ = on;
    timer_.setEnabled(on);
}

void Timer::tick() {
    // Raises the tick on request, whether or not the timer is enabled; only stopForGood prevents
    // it.
    if (!dead_) raiseFromUser(tick_);
}

void Timer::tickInMidSecond() {
    platform::PcClock* clock = Parent().services().clock;
    if (!clock) return;  // nothing to follow: the interval stands
    timer_.setSchedule([clock](bool afterTick) {
        // The clamp keeps both results above zero. A tick that comes early at 490 ms waits 1010
        // and meets the next middle, where the rule for the start would wait 10 and tick twice in
        // one second. Started at 200 ms it waits 300, at 700 ms it waits 800.
        const int ms = std::clamp(clock->nowLocal().millisecond, 0, 999);
        // After a tick, the middle of the next second (501 to 1500 ms on), so that a tick
        // that came early does not meet its own second twice; at the start, the next middle
        // of a second there is.
        if (afterTick) return 1500 - ms;
        return ms < 500 ? 500 - ms : 1500 - ms;
    });
}

void Timer::stopForGood() {
    // Set as well as disabling the timer, because the tick handler checks it and drops a tick that
    // still arrives.
    dead_ = true;
    timer_.setEnabled(false);
}

}  // namespace tolvane::ui
