#pragma once
// The serial-port settings dialog: shows and changes the settings of the hub's serial-port
// control MSComm1 (port, speed and framing, handshaking) and stores them in the settings
// section "Properties". Nothing in the program opens it; the GPS connection goes through the
// GPS device window instead.
#include <cstdint>
#include <functional>
#include <string>

#include "gps/TabStrip.h"
#include "platform/ui/Ui.h"

namespace tolvane::platform {
class SerialPort;
}

namespace tolvane::ui {
class Forms;
}

namespace tolvane::gps {

// The serial-port control that the dialog acts on: the hub's MSComm1, which the program's
// composition hands over in the form registry (forms().state<PropertiesPort>()); without it
// the dialog has no port.
struct PropertiesPort {
    std::function<platform::SerialPort*(ui::Forms&)> get;
};

}  // namespace tolvane::gps

namespace tolvane::ui {

class frmProperties : public Form {
  public:
    explicit frmProperties(FormContext& ctx);

    // Fills the lists and shows the control's current settings.
    void LoadPropertySettings();

    std::int32_t FlowControl = 0;  // the chosen flow-control option: the handshaking value
    bool EchoEnabled = false;

    TabStrip tabSettings{*this, "tabSettings"};
    Frame fraSettings{*this, "fraSettings"};
    Label lblPort{fraSettings, "lblPort"};
    ComboBox cboPort{fraSettings, "cboPort"};
    Frame fraSpeed{fraSettings, "fraSpeed"};
    ComboBox cboSpeed{fraSpeed, "cboSpeed"};
    Frame fraPreferences{fraSettings, "fraPreferences"};
    Label lblDataBits{fraPreferences, "lblDataBits"};
    ComboBox cboDataBits{fraPreferences, "cboDataBits"};
    Label lblParity{fraPreferences, "lblParity"};
    ComboBox cboParity{fraPreferences, "cboParity"};
    Label lblStopBits{fraPreferences, "lblStopBits"};
    ComboBox cboStopBits{fraPreferences, "cboStopBits"};
    Frame fraEcho{fraSettings, "fraEcho"};
    ControlArray<OptionButton> optEcho{fraEcho, "optEcho", 2};
    Frame fraFlow{fraSettings, "fraFlow"};
    ControlArray<OptionButton> optFlow{fraFlow, "optFlow", 4};
    CommandButton cmdOK{*this, "cmdOK"};
    CommandButton cmdCancel{*this, "cmdCancel"};

  private:
    void Form_Load() override;
    void cmdOK_Click();
    void cmdCancel_Click();
    void optFlow_Click(int index);
    void optEcho_Click(int index);

    platform::SerialPort* port();
};

}  // namespace tolvane::ui
