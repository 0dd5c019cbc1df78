#pragma once
#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

namespace lumivex {

// The library's About dialog: icon, title, version line, a description and a notice below
// an etched line, and an OK button (default and cancel button) that unloads it.
class frmAbout final : public QDialog {
  public:
    // Shows the one About dialog, creating it when none is open: modeless when the host
    // allows it (returns at once), else modal (returns when the dialog is closed). When it
    // is already open it is brought to the front. owner is the host's window (may be null):
    // the dialog stands over it and stays out of the taskbar.
    static void ShowSingle(bool modeless, QWidget* owner);
    // The open dialog, or null.
    static frmAbout* Current();

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    explicit frmAbout(QWidget* owner);
    ~frmAbout() override;
    void Form_Load();
    void cmdOK_Click();
};

// The library's icon: a green seven-segment 8 on black, 32 by 32 pixels.
QPixmap LibraryIcon();

}  // namespace lumivex
