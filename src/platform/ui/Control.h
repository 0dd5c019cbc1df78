#pragma once
// The base of every control: a name, a place in its container (twips), visibility,
// enabled state, colours, font and tag kept as plain values that code reads back at once;
// the Qt widget follows them. Events reach the window's handlers through the registry's
// guard (see Forms.h).
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

class QWidget;
class QEvent;

namespace tolvane::ui {

class Form;
class Forms;
class Control;

// Something that holds controls: a window, a frame or a picture box. Option buttons form one
// group per container.
class Container {
  public:
    virtual QWidget* containerWidget() const = 0;
    virtual Form& containerForm() const = 0;

  protected:
    ~Container() = default;
};

enum class ControlKind {
    Label,
    TextBox,
    CommandButton,
    OptionButton,
    CheckBox,
    Frame,
    PictureBox,
    Image,
    Shape,
    Line,
    ListBox,
    ComboBox,
    Menu,
    Timer,
    Custom
};

// Mouse buttons and shift keys, as the mouse and key events report them.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

using MouseHandler = std::function<void(int Button, int Shift, float X, float Y)>;
using KeyPressHandler = std::function<void(int& KeyAscii)>;
using KeyHandler = std::function<void(int& KeyCode, int Shift)>;

class Control {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    // The index within a control array, -1 for a control that is not in one.
    int Index() const { return index_; }
    Form& Parent() const { return form_; }
    Container& container() const { return container_; }
    ControlKind kind() const { return kind_; }
    virtual const char* TypeName() const = 0;

    // Place and size in twips, within the container.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void setLeft(int v) { Move(v, top_, width_, height_); }
    void setTop(int v) { Move(left_, v, width_, height_); }
    void setWidth(int v) { Move(left_, top_, v, height_); }
    void setHeight(int v) { Move(left_, top_, width_, v); }
    void Move(int left, int top) { Move(left, top, width_, height_); }
    virtual void Move(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    // How often the control has been made visible from hidden: a reader that looks once in a
    // while still learns of a control shown and hidden again in between.
    std::uint64_t timesShown() const { return timesShown_; }
    virtual void setVisible(bool on);
    bool Enabled() const { return enabled_; }
    virtual void setEnabled(bool on);

    Color ForeColor() const { return foreColor_; }
    void setForeColor(Color c);
    Color BackColor() const { return backColor_; }
    void setBackColor(Color c);
    const FontSpec& Font() const { return font_; }
    void setFont(const FontSpec& f);
    const std::string& FontName() const { return font_.Name; }
    double FontSize() const { return font_.Size; }
    bool FontBold() const { return font_.Bold; }
    bool FontItalic() const { return font_.Italic; }
    bool FontUnderline() const { return font_.Underline; }
    void setFontName(const std::string& name);
    void setFontSize(double points);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    void setFontUnderline(bool on);

    const std::string& Tag() const { return tag_; }
    void setTag(const std::string& t) { tag_ = t; }
    const std::string& ToolTipText() const { return toolTip_; }
    void setToolTipText(const std::string& t);

    void SetFocus();
    // 0 brings the control to the front of its container, 1 sends it to the back.
    void ZOrder(int position = 0);
    void Refresh();

    // Event handlers. Which events a control raises depends on its kind.
    void onClick(std::function<void()> fn) { handlers().click = std::move(fn); }
    void onDblClick(std::function<void()> fn) { handlers().dblClick = std::move(fn); }
    void onChange(std::function<void()> fn) { handlers().change = std::move(fn); }
    void onMouseDown(MouseHandler fn) { handlers().mouseDown = std::move(fn); }
    void onMouseMove(MouseHandler fn);
    void onMouseUp(MouseHandler fn) { handlers().mouseUp = std::move(fn); }
    void onKeyPress(KeyPressHandler fn) { handlers().keyPress = std::move(fn); }
    void onKeyDown(KeyHandler fn) { handlers().keyDown = std::move(fn); }
    void onKeyUp(KeyHandler fn) { handlers().keyUp = std::move(fn); }
    void onGotFocus(std::function<void()> fn) { handlers().gotFocus = std::move(fn); }
    void onLostFocus(std::function<void()> fn) { handlers().lostFocus = std::move(fn); }

    // The Qt widget that follows this control (null for timers and menus).
    QWidget* widget() const { return widget_.data(); }

    // For control arrays.
    void setIndex(int i) { index_ = i; }

  protected:
    Control(Container& container, std::string name, ControlKind kind);

    struct Handlers {
        std::function<void()> click, dblClick, change, gotFocus, lostFocus;
        MouseHandler mouseDown, mouseMove, mouseUp;
        KeyPressHandler keyPress;
        KeyHandler keyDown, keyUp;
    };
    Handlers& handlers();
    const Handlers* handlersIfAny() const { return handlers_.get(); }

    // Makes w this control's widget: parented to the container, placed, coloured.
    void attachWidget(QWidget* w);
    // Replaces the widget by a new one (a design-time property that changes the widget kind).
    void replaceWidget(QWidget* w);
    Forms& forms() const;

    // Raised by code (a property set, a button pressed in code): runs at once.
    void raise(const std::function<void()>& handler);
    // Raised by the user or the loop.
    void raiseFromUser(const std::function<void()>& fn);
    void raiseClick() { raise(handlersIfAny() ? handlers_->click : nullptr); }
    void raiseChange() { raise(handlersIfAny() ? handlers_->change : nullptr); }

    // Hooks for the kinds: push properties to the widget.
    virtual void applyGeometry();
    virtual void applyColors();
    virtual void applyFont();
    // Whether a mouse release on the widget is a Click (labels, pictures, frames).
    virtual bool clicksOnRelease() const { return false; }
    // Mouse position in the units that this control's mouse events report (twips).
    virtual void mouseUnits(double px, double py, float& x, float& y) const;

    // Called by the window's event relay; true when the event is consumed.
    friend class EventRelay;
    bool relayEvent(QEvent* e);

    std::string name_;
    Form& form_;
    Container& container_;
    ControlKind kind_;
    int index_ = -1;
    int left_ = 0, top_ = 0, width_ = 1215, height_ = 375;
    bool visible_ = true;
    std::uint64_t timesShown_ = 0;
    bool enabled_ = true;
    Color foreColor_ = vbButtonText;
    Color backColor_ = vbButtonFace;
    FontSpec font_;
    std::string tag_;
    std::string toolTip_;
    QPointer<QWidget> widget_;
    std::unique_ptr<Handlers> handlers_;
};

// Pixels from twips, rounded to the nearest pixel.
int twipsToPx(int twips);

// A control array: controls of one kind sharing a name, told apart by Index. Handlers given
// to the array receive the index; elements made later by Load get them too.
template <class T>
class ControlArray {
  public:
    template <class... Args>
    ControlArray(Container& container, std::string name, int count, Args&&... designArgs)
        : container_(container), name_(std::move(name)) {
        for (int i = 0; i < count; ++i) add(i, designArgs...);
    }

    T& operator()(int index) { return at(index); }
    T& operator[](int index) { return at(index); }
    T& at(int index) {
        auto it = items_.find(index);
        if (it == items_.end())
            throw std::out_of_range("Control array element '" + std::to_string(index) +
                                    "' doesn't exist in " + name_);
        return *it->second;
    }
    bool exists(int index) const { return items_.count(index) != 0; }
    int Count() const { return static_cast<int>(items_.size()); }
    int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
    int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
    const std::string& Name() const { return name_; }

    // Makes a new element at run time (hidden, as a new element starts).
    template <class... Args>
    T& Load(int index, Args&&... designArgs) {
        if (exists(index))
            throw std::logic_error("Object already loaded: " + name_ + "(" + std::to_string(index) +
                                   ")");
        T& t = add(index, std::forward<Args>(designArgs)...);
        t.setVisible(false);
        return t;
    }
    void Unload(int index) { items_.erase(index); }

    // Handlers for every element, with the element's index.
    void onClick(std::function<void(int)> fn) {
        wire([fn](T& t, int i) { t.onClick([fn, i] { fn(i); }); });
    }
    void onDblClick(std::function<void(int)> fn) {
        wire([fn](T& t, int i) { t.onDblClick([fn, i] { fn(i); }); });
    }
    void onChange(std::function<void(int)> fn) {
        wire([fn](T& t, int i) { t.onChange([fn, i] { fn(i); }); });
    }
    void onMouseDown(std::function<void(int, int, int, float, float)> fn) {
        wire([fn](T& t, int i) {
            t.onMouseDown([fn, i](int b, int s, float x, float y) { fn(i, b, s, x, y); });
        });
    }
    void onMouseMove(std::function<void(int, int, int, float, float)> fn) {
        wire([fn](T& t, int i) {
            t.onMouseMove([fn, i](int b, int s, float x, float y) { fn(i, b, s, x, y); });
        });
    }
    void onMouseUp(std::function<void(int, int, int, float, float)> fn) {
        wire([fn](T& t, int i) {
            t.onMouseUp([fn, i](int b, int s, float x, float y) { fn(i, b, s, x, y); });
        });
    }
    template <class U = T>
    auto onTimer(std::function<void(int)> fn) -> decltype(std::declval<U&>().onTimer({}), void()) {
        wire([fn](T& t, int i) { t.onTimer([fn, i] { fn(i); }); });
    }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

  private:
    template <class... Args>
    T& add(int index, Args&&... designArgs) {
        auto t = std::make_unique<T>(container_, name_, std::forward<Args>(designArgs)...);
        t->setIndex(index);
        T& ref = *t;
        items_[index] = std::move(t);
        for (auto& w : wirings_) w(ref, index);
        return ref;
    }
    void wire(std::function<void(T&, int)> w) {
        for (auto& [i, t] : items_) w(*t, i);
        wirings_.push_back(std::move(w));
    }

    Container& container_;
    std::string name_;
    std::map<int, std::unique_ptr<T>> items_;
    std::vector<std::function<void(T&, int)>> wirings_;
};

}  // namespace tolvane::ui
