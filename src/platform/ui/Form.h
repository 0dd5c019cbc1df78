#pragma once
// A window. A window class derives from Form, declares its controls as members under their
// design names, sets their design values in its constructor and wires handlers named after
// control and event:
//
//   class Form1 : public ui::Form {
//   public:
//       explicit Form1(ui::FormContext& ctx);
//       ui::TextBox txtScanPort{*this, "txtScanPort"};
//       ui::CommandButton cmdCloseGPS{*this, "cmdCloseGPS"};
//       ui::Timer Timer2{*this, "Timer2", 300, false};
//   private:
//       void Form_Load() override;
//       void cmdCloseGPS_Click();
//       void Timer2_Timer();
//   };
//
// Windows are created only by the registry (Forms.h): forms().get<Form1>() and friends.
#include <QPointer>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Surface.h"

class QImage;
class QMenuBar;
class QWidget;

namespace tolvane::ui {

class FormWindow;
class SurfaceWidget;
class EventRelay;
class Menu;

// Border styles.
inline constexpr int vbBSNone = 0;
inline constexpr int vbFixedSingle = 1;
inline constexpr int vbSizable = 2;
inline constexpr int vbFixedDialog = 3;
inline constexpr int vbFixedToolWindow = 4;
inline constexpr int vbSizableToolWindow = 5;
// Window states.
inline constexpr int vbNormal = 0;
inline constexpr int vbMinimized = 1;
inline constexpr int vbMaximized = 2;
// Start-up positions.
inline constexpr int vbStartUpManual = 0;
inline constexpr int vbStartUpOwner = 1;
inline constexpr int vbStartUpScreen = 2;
// MsgBox buttons, icons and answers.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

class Form : public Container, public DrawingSurface {
  public:
    Form(FormContext& ctx, std::string name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }

    // Reaching the rest of the program.
    Forms& forms() const { return forms_; }
    platform::Services& services() const { return forms_.services(); }
    const ui::Screen& screen() const { return forms_.screen(); }

    // Appearance and place (twips; Width and Height are the inner size of the window).
    const std::string& Caption() const { return caption_; }
    void setCaption(const std::string& c);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void setLeft(int v) { Move(v, top_, width_, height_); }
    void setTop(int v) { Move(left_, v, width_, height_); }
    void setWidth(int v) { Move(left_, top_, v, height_); }
    void setHeight(int v) { Move(left_, top_, width_, v); }
    void Move(int left, int top) { Move(left, top, width_, height_); }
    void Move(int left, int top, int width, int height);
    // Places the window in the middle of the screen.
    void centerOnScreen();
    int StartUpPosition() const { return startUpPosition_; }
    // vbStartUpScreen centres the window when it is loaded.
    void setStartUpPosition(int p) { startUpPosition_ = p; }
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);
    bool ControlBox() const { return controlBox_; }
    void setControlBox(bool on);
    bool MinButton() const { return minButton_; }
    void setMinButton(bool on);
    bool MaxButton() const { return maxButton_; }
    void setMaxButton(bool on);
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void setShowInTaskbar(bool on);
    bool AlwaysOnTop() const { return alwaysOnTop_; }
    void setAlwaysOnTop(bool on);
    int WindowState() const { return windowState_; }
    void setWindowState(int s);
    bool Visible() const { return visible_; }
    void setVisible(bool on);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool KeyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }
    Color BackColor() const { return backColor_; }
    void setBackColor(Color c);
    Color ForeColor() const { return foreColor_; }
    void setForeColor(Color c) { foreColor_ = c; }
    const FontSpec& Font() const { return font_; }
    void setFont(const FontSpec& f) { font_ = f; }
    void setFontName(const std::string& n) { font_.Name = n; }
    void setFontSize(double s) { font_.Size = s; }
    void setFontBold(bool b) { font_.Bold = b; }
    const StdPicture& Picture() const { return picture_; }
    void setPicture(const StdPicture& p);
    const std::string& Tag() const { return tag_; }
    void setTag(const std::string& t) { tag_ = t; }

    // Actions.
    void Show();
    void Hide();
    // Unloads this window (Form_QueryUnload, Form_Unload); safe inside its own handlers:
    // the instance is destroyed once the running handler has returned.
    void Unload();
    void SetFocus();
    void ZOrder(int position = 0);
    // Runs pending events once (what a probe loop does between ports).
    void DoEvents();
    // A message box through the program's message box service; flags are vbYesNo,
    // vbQuestion... as in MsgBox; the answer is vbYes, vbNo, vbOK or vbCancel. An empty title
    // is the program's title.
    int MsgBox(const std::string& prompt, int flags = vbOKOnly, const std::string& title = "");
    // Shows a menu as a pop-up at the mouse.
    void PopupMenu(Menu& menu);

    const std::vector<Control*>& Controls() const { return controls_; }
    bool isLoaded() const { return state_ == State::Loaded; }

    // For tests: the inner area as it renders now, and the top-level widget.
    QImage snapshot() const;
    QWidget* window() const;
    QWidget* clientWidget() const;

    // Container.
    QWidget* containerWidget() const override;
    Form& containerForm() const override { return const_cast<Form&>(*this); }

  protected:
    // The load and unload steps, and the window's own events.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_QueryUnload(bool& Cancel, int UnloadMode) {}
    virtual void Form_Unload(bool& Cancel) {}
    virtual void Form_Resize() {}
    virtual void Form_Paint() {}
    virtual void Form_Click() {}
    virtual void Form_DblClick() {}
    virtual void Form_MouseDown(int Button, int Shift, float X, float Y) {}
    virtual void Form_MouseMove(int Button, int Shift, float X, float Y) {}
    virtual void Form_MouseUp(int Button, int Shift, float X, float Y) {}
    virtual void Form_KeyPress(int& KeyAscii) {}
    virtual void Form_KeyDown(int& KeyCode, int Shift) {}
    virtual void Form_KeyUp(int& KeyCode, int Shift) {}
    // The regional settings (date and time formats) changed.
    virtual void Form_SettingsChanged() {}

    // DrawingSurface.
    QWidget* surfaceWidget() const override;
    QSize surfaceSizePx() const override;
    Color surfaceBackColor() const override { return backColor_; }
    Color surfaceForeColor() const override { return foreColor_; }
    const FontSpec& surfaceFont() const override { return font_; }
    const StdPicture& surfacePicture() const override { return picture_; }
    void surfacePaintEvent() override;

  private:
    friend class Forms;
    friend class Control;
    friend class Menu;
    friend class FormWindow;
    friend class EventRelay;
    enum class State { Constructing, Loaded, Unloaded };

    void registerControl(Control* c);
    void unregisterControl(Control* c);
    QMenuBar* menuBar();
    void layoutWindow();
    void applyWindowFlags();
    // Tells the window manager what the frame offers where Qt's flags cannot (a framed
    // window without a control box has no close box); run each time the window shows.
    void tellWindowManager();
    // Hands the texts set while the window was hidden to their widgets.
    void pushPendingTexts();
    void closeRequested();
    void userResized(int widthPx, int heightPx);
    void userWindowStateChanged(int state);
    // Called by the registry once unloaded: hides the window and stops its timers for good.
    void shutDown();
    bool relayEvent(QEvent* e, bool fromClient);

    Forms& forms_;
    std::string name_;
    State state_ = State::Constructing;
    std::string caption_;
    int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    int startUpPosition_ = vbStartUpManual;
    int borderStyle_ = vbSizable;
    bool controlBox_ = true, minButton_ = true, maxButton_ = true, showInTaskbar_ = true;
    bool alwaysOnTop_ = false;
    int windowState_ = vbNormal;
    // Where a maximised window goes back to when restored (twips).
    struct RestorePlace {
        int left = 0, top = 0, width = 0, height = 0;
    } normalPlace_;
    bool visible_ = false;
    bool enabled_ = true;
    bool keyPreview_ = false;
    Color backColor_ = vbButtonFace;
    Color foreColor_ = vbButtonText;
    FontSpec font_;
    StdPicture picture_;
    std::string tag_;
    std::vector<Control*> controls_;
    bool destroying_ = false;
    QPointer<FormWindow> window_;
    SurfaceWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    int menuHeight_ = 0;
    EventRelay* relay_ = nullptr;
};

}  // namespace tolvane::ui
