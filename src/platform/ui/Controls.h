#pragma once
// The standard controls. Each is declared as a member of its window under its design name,
// with its container (the window, a Frame or a PictureBox) and that name:
//
//   ui::Label lblTime{*this, "lblTime"};
//   ui::Frame Frame1{*this, "Frame1"};
//   ui::OptionButton Option1{Frame1, "Option1"};   // one option group per container
//   ui::Timer Timer1{*this, "Timer1", 500};          // interval ms, enabled (default true)
//   ui::Menu mnuFile{*this, "mnuFile"};
//   ui::Menu mnuExit{mnuFile, "mnuExit"};
//
// Properties are read with Name() and set with setName(); events are wired with onEvent().
#include <QPointer>
#include <string>
#include <vector>

#include "platform/loop/Timer.h"
#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Surface.h"

class QAction;
class QMenu;

namespace tolvane::ui {

// Alignment of text.
inline constexpr int vbLeftJustify = 0;
inline constexpr int vbRightJustify = 1;
inline constexpr int vbCenter = 2;
// Check box values.
inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;
// Scroll bars of a multi-line text box.
inline constexpr int vbSBNone = 0;
inline constexpr int vbHorizontal = 1;
inline constexpr int vbVertical = 2;
inline constexpr int vbBoth = 3;
// Back styles.
inline constexpr int vbTransparent = 0;
inline constexpr int vbOpaque = 1;
// Shapes.
inline constexpr int vbShapeRectangle = 0;
inline constexpr int vbShapeSquare = 1;
inline constexpr int vbShapeOval = 2;
inline constexpr int vbShapeCircle = 3;
inline constexpr int vbShapeRoundedRectangle = 4;
inline constexpr int vbShapeRoundedSquare = 5;
// Combo box styles.
inline constexpr int vbComboDropdown = 0;
inline constexpr int vbComboSimple = 1;
inline constexpr int vbComboDropdownList = 2;

class Label : public Control {
  public:
    Label(Container& c, std::string name);
    const char* TypeName() const override { return "Label"; }
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& text);
    int Alignment() const { return alignment_; }
    void setAlignment(int a);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    int BackStyle() const { return backStyle_; }
    void setBackStyle(int s);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);

  protected:
    void applyColors() override;
    void applyFont() override;
    bool clicksOnRelease() const override { return true; }

  private:
    void fitToText();
    std::string caption_;
    int alignment_ = vbLeftJustify;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    int backStyle_ = vbOpaque;
    int borderStyle_ = 0;
};

class TextBox : public Control {
  public:
    TextBox(Container& c, std::string name);
    const char* TypeName() const override { return "TextBox"; }
    const std::string& Text() const { return text_; }
    // Raises Change when the text changes.
    void setText(const std::string& text);
    bool MultiLine() const { return multiLine_; }
    void setMultiLine(bool on);
    int ScrollBars() const { return scrollBars_; }
    void setScrollBars(int s);
    bool Locked() const { return locked_; }
    void setLocked(bool on);
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int n);
    int Alignment() const { return alignment_; }
    void setAlignment(int a);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);
    // The selection, in characters.
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    std::string SelText() const;
    // Replaces the selection (or inserts at the caret) and raises Change: the usual way to
    // append to a log box (SelStart at the end, then SelText).
    void setSelText(const std::string& text);

    // Hands a text set while the window was hidden to the widget (the window is showing).
    void pushPendingText() {
        if (pending_) pushText();
    }

  protected:
    void applyColors() override;
    void applyFont() override;

  private:
    void makeWidget();
    void pushText();
    void userEdited();
    std::string text_;
    bool multiLine_ = false;
    int scrollBars_ = vbSBNone;
    bool locked_ = false;
    int maxLength_ = 0;
    int alignment_ = vbLeftJustify;
    int borderStyle_ = 1;
    int selStart_ = 0, selLength_ = 0;
    bool pushing_ = false;
    bool pending_ = false;  // text_ not yet in the widget (set while the window was hidden)
};

class CommandButton : public Control {
  public:
    CommandButton(Container& c, std::string name);
    const char* TypeName() const override { return "CommandButton"; }
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& text);
    // Presses the button in code: its Click handler runs at once, inside the caller.
    void Click() { raiseClick(); }
    // Graphical style (1) shows the back colour.
    int Style() const { return style_; }
    void setStyle(int s);
    bool Default() const { return default_; }
    void setDefault(bool on);

  protected:
    void applyColors() override;

  private:
    std::string caption_;
    int style_ = 0;
    bool default_ = false;
};

class OptionButton : public Control {
  public:
    OptionButton(Container& c, std::string name);
    const char* TypeName() const override { return "OptionButton"; }
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& text);
    bool Value() const { return value_; }
    // Selecting a button that was not selected clears the others of its container and runs
    // its Click handler; selecting the selected one does nothing.
    void setValue(bool on);

  protected:
    void applyColors() override;

  private:
    void pushValue();
    std::string caption_;
    bool value_ = false;
};

class CheckBox : public Control {
  public:
    CheckBox(Container& c, std::string name);
    const char* TypeName() const override { return "CheckBox"; }
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& text);
    int Value() const { return value_; }
    // vbUnchecked, vbChecked or vbGrayed; a change runs the Click handler.
    void setValue(int v);

  protected:
    void applyColors() override;

  private:
    void pushValue();
    std::string caption_;
    int value_ = vbUnchecked;
};

class Frame : public Control, public Container {
  public:
    Frame(Container& c, std::string name);
    const char* TypeName() const override { return "Frame"; }
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& text);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);
    QWidget* containerWidget() const override { return widget(); }
    Form& containerForm() const override { return Parent(); }

  protected:
    void applyColors() override;
    bool clicksOnRelease() const override { return true; }

  private:
    std::string caption_;
    int borderStyle_ = 1;
};

class PictureBox : public Control, public Container, public DrawingSurface {
  public:
    PictureBox(Container& c, std::string name);
    const char* TypeName() const override { return "PictureBox"; }
    const StdPicture& Picture() const { return picture_; }
    void setPicture(const StdPicture& p);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);
    void onPaint(std::function<void()> fn) { paint_ = std::move(fn); }
    void Move(int left, int top, int width, int height) override;
    using Control::Move;
    using Control::Refresh;
    QWidget* containerWidget() const override { return widget(); }
    Form& containerForm() const override { return Parent(); }

  protected:
    void applyColors() override;
    bool clicksOnRelease() const override { return true; }
    void mouseUnits(double px, double py, float& x, float& y) const override;
    QWidget* surfaceWidget() const override { return widget(); }
    QSize surfaceSizePx() const override;
    Color surfaceBackColor() const override { return backColor_; }
    Color surfaceForeColor() const override { return foreColor_; }
    const FontSpec& surfaceFont() const override { return font_; }
    const StdPicture& surfacePicture() const override { return picture_; }
    void surfacePaintEvent() override;

  private:
    StdPicture picture_;
    bool autoSize_ = false;
    int borderStyle_ = 1;
    std::function<void()> paint_;
};

class Image : public Control {
  public:
    Image(Container& c, std::string name);
    const char* TypeName() const override { return "Image"; }
    const StdPicture& Picture() const { return picture_; }
    // Without Stretch the control takes the picture's size.
    void setPicture(const StdPicture& p);
    bool Stretch() const { return stretch_; }
    void setStretch(bool on);

  protected:
    bool clicksOnRelease() const override { return true; }

  private:
    StdPicture picture_;
    bool stretch_ = false;
};

class Shape : public Control {
  public:
    Shape(Container& c, std::string name);
    const char* TypeName() const override { return "Shape"; }
    int ShapeKind() const { return shape_; }
    void setShape(int s);
    int BackStyle() const { return backStyle_; }
    void setBackStyle(int s);
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int s);
    Color FillColor() const { return fillColor_; }
    void setFillColor(Color c);
    Color BorderColor() const { return borderColor_; }
    void setBorderColor(Color c);
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int px);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);

  protected:
    void applyColors() override;

  private:
    int shape_ = vbShapeRectangle;
    int backStyle_ = vbTransparent;
    int fillStyle_ = vbFSTransparent;
    Color fillColor_ = vbBlack;
    Color borderColor_ = vbWindowText;
    int borderWidth_ = 1;
    int borderStyle_ = 1;
};

class Line : public Control {
  public:
    Line(Container& c, std::string name);
    const char* TypeName() const override { return "Line"; }
    // End points in twips within the container.
    int X1() const { return x1_; }
    int Y1() const { return y1_; }
    int X2() const { return x2_; }
    int Y2() const { return y2_; }
    void setX1(int v) { setPoints(v, y1_, x2_, y2_); }
    void setY1(int v) { setPoints(x1_, v, x2_, y2_); }
    void setX2(int v) { setPoints(x1_, y1_, v, y2_); }
    void setY2(int v) { setPoints(x1_, y1_, x2_, v); }
    void setPoints(int x1, int y1, int x2, int y2);
    Color BorderColor() const { return borderColor_; }
    void setBorderColor(Color c);
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int px);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);

  private:
    void place();
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    Color borderColor_ = vbWindowText;
    int borderWidth_ = 1;
    int borderStyle_ = 1;
};

class ListBox : public Control {
  public:
    ListBox(Container& c, std::string name);
    const char* TypeName() const override { return "ListBox"; }
    // Adds an item at the end, or before index.
    void AddItem(const std::string& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return static_cast<int>(items_.size()); }
    // The index of the item added last, -1 before any.
    int NewIndex() const { return newIndex_; }
    const std::string& List(int index) const;
    void setList(int index, const std::string& item);
    // The selected item, -1 for none; a change runs the Click handler.
    int ListIndex() const { return listIndex_; }
    void setListIndex(int index);
    // The item shown at the top.
    int TopIndex() const { return topIndex_; }
    void setTopIndex(int index);
    // The selected item's text, empty for none.
    std::string Text() const;

  protected:
    void applyColors() override;

  private:
    std::vector<std::string> items_;
    int listIndex_ = -1;
    int topIndex_ = 0;
    int newIndex_ = -1;
    bool pushing_ = false;
};

class ComboBox : public Control {
  public:
    ComboBox(Container& c, std::string name);
    const char* TypeName() const override { return "ComboBox"; }
    int Style() const { return style_; }
    void setStyle(int s);
    void AddItem(const std::string& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return static_cast<int>(items_.size()); }
    const std::string& List(int index) const;
    int ListIndex() const { return listIndex_; }
    // Selects an item (its text becomes Text); a change runs the Click handler.
    void setListIndex(int index);
    const std::string& Text() const { return text_; }
    // Sets the edit text (the editable styles); raises Change.
    void setText(const std::string& text);

  protected:
    void applyColors() override;

  private:
    std::vector<std::string> items_;
    int listIndex_ = -1;
    std::string text_;
    int style_ = vbComboDropdown;
    bool pushing_ = false;
};

// A menu title on the window's menu bar, or an item of a menu. A caption "-" is a separator;
// "&" marks the access key. An item that has items of its own opens a submenu.
class Menu : public Control {
  public:
    Menu(Container& form, std::string name);
    Menu(Menu& parent, std::string name);
    ~Menu() override;
    const char* TypeName() const override { return "Menu"; }
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& text);
    bool Checked() const { return checked_; }
    void setChecked(bool on);
    void setEnabled(bool on) override;
    void setVisible(bool on) override;
    // Chooses the item in code: its Click handler runs at once.
    void Click() { raiseClick(); }
    Menu* parentMenu() const { return parent_; }
    // The drop-down of this menu (made on first use).
    QMenu* popup();

  private:
    void made();
    Menu* parent_ = nullptr;
    std::string caption_;
    bool checked_ = false;
    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
};

// A window timer: ticks every Interval milliseconds while Enabled (and Interval > 0).
// Switching on a timer that already runs changes nothing; switching it from off to on or
// giving it a new interval starts a fresh countdown.
class Timer : public Control {
  public:
    Timer(Container& c, std::string name, int intervalMs = 0, bool enabled = true);
    const char* TypeName() const override { return "Timer"; }
    int Interval() const { return timer_.Interval(); }
    void setInterval(int ms) { timer_.setInterval(ms); }
    void setEnabled(bool on) override;
    void onTimer(std::function<void()> fn) { tick_ = std::move(fn); }
    // Ticks now, as the loop would.
    void tick();
    // Ticks in the middle of each of the PC clock's seconds rather than every interval
    // (the first tick at the next middle of a second): every countdown is worked out afresh
    // from the PC clock, so each second is met once even when a tick comes late or the clock
    // is set (for a one-second timer that reads the time of day).
    void tickInMidSecond();
    // The window is unloaded: no further ticks.
    void stopForGood();
    void Move(int, int, int, int) override {}

  private:
    platform::Timer timer_;
    std::function<void()> tick_;
    bool dead_ = false;
};

}  // namespace tolvane::ui
