#include "gps/frmProperties.h"

#include <cctype>
#include <cstdlib>

#include "platform/serial/SerialPort.h"
#include "platform/settings/IniStore.h"

namespace tolvane::ui {

namespace {

const char* const kSpeeds[] = {"110",   "300",    "600",    "1200",  "2400",  "4800",
                               "9600",  "14400",  "19200",  "28800", "38400", "56000",
                               "57600", "115200", "128000", "256000"};
const char* const kDataBits[] = {"4", "5", "6", "7", "8"};
const char* const kParities[] = {"Even", "Odd", "None", "Mark", "Space"};
const char* const kStopBits[] = {"1", "1.5", "2"};
const char* const kFlows[] = {"None", "Xon/Xoff", "RTS", "Xon/RTS"};

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The characters of s from position `from` (1-based) on, `count` of them; nothing outside s.
std::string mid(const std::string& s, long from, long count) {
    if (from < 1 || count <= 0 || static_cast<std::size_t>(from) > s.size()) return {};
    return s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
}

// Selects the item that reads `text`. A setting that the list lacks (a speed the port takes
// but the list does not offer) is put in first, among the numbers in their order, so the
// dialog shows what the port really uses and OK keeps it.
void selectValue(ComboBox& box, const std::string& text) {
    if (text.empty()) return;
    for (int i = 0; i < box.ListCount(); ++i)
        if (box.List(i) == text) return box.setListIndex(i);
    const double value = std::atof(text.c_str());
    int at = box.ListCount();
    for (int i = 0; i < box.ListCount(); ++i)
        if (std::atof(box.List(i).c_str()) > value) {
            at = i;
            break;
        }
    box.AddItem(text, at);
    box.setListIndex(at);
}

}  // namespace

frmProperties::frmProperties(FormContext& ctx) : Form(ctx, "frmProperties") {
    setCaption("Communications Port Properties ");
    setBorderStyle(vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    Move(0, 0, 6000, 5400);

    tabSettings.Move(120, 120, 5760, 4560);
    tabSettings.setTabs({"Properties"});
    fraSettings.setBorderStyle(0);
    fraSettings.Move(240, 540, 5520, 4020);

    lblPort.Move(120, 180, 600, 255);
    lblPort.setCaption("Port:");
    cboPort.Move(720, 120, 1800, 315);
    fraSpeed.Move(120, 720, 2520, 780);
    fraSpeed.setCaption("Maximum Speed");
    cboSpeed.Move(240, 300, 2040, 315);

    fraPreferences.Move(2760, 60, 2640, 1800);
    fraPreferences.setCaption("Connection Preferences");
    lblDataBits.Move(120, 360, 1080, 255);
    lblDataBits.setCaption("Data Bits:");
    cboDataBits.Move(1260, 300, 1200, 315);
    lblParity.Move(120, 840, 1080, 255);
    lblParity.setCaption("Parity:");
    cboParity.Move(1260, 780, 1200, 315);
    lblStopBits.Move(120, 1320, 1080, 255);
    lblStopBits.setCaption("Stop Bits:");
    cboStopBits.Move(1260, 1260, 1200, 315);

    fraEcho.Move(120, 1680, 2520, 1080);
    fraEcho.setCaption("&Echo");
    optEcho(0).setCaption("Off");
    optEcho(0).Move(240, 300, 1800, 300);
    optEcho(1).setCaption("On");
    optEcho(1).Move(240, 660, 1800, 300);

    fraFlow.Move(2760, 1980, 2640, 1920);
    fraFlow.setCaption("&Flow Control");
    for (int i = 0; i < 4; ++i) {
        optFlow(i).setCaption(kFlows[i]);
        optFlow(i).Move(240, 300 + 390 * i, 2160, 300);
    }

    for (ComboBox* box : {&cboPort, &cboSpeed, &cboDataBits, &cboParity, &cboStopBits})
        box->setStyle(vbComboDropdownList);
    // Only the port and the speed can be chosen; the rest shows the port's framing.
    for (Control* c : std::initializer_list<Control*>{&cboDataBits, &cboParity, &cboStopBits})
        c->setEnabled(false);
    for (int i = 0; i < 2; ++i) optEcho(i).setEnabled(false);
    for (int i = 0; i < 4; ++i) optFlow(i).setEnabled(false);

    cmdOK.Move(2880, 4800, 1440, 420);
    cmdOK.setCaption("OK");
    cmdOK.setDefault(true);
    cmdCancel.Move(4440, 4800, 1440, 420);
    cmdCancel.setCaption("Cancel");

    cmdOK.onClick([this] { cmdOK_Click(); });
    cmdCancel.onClick([this] { cmdCancel_Click(); });
    optFlow.onClick([this](int i) { optFlow_Click(i); });
    optEcho.onClick([this](int i) { optEcho_Click(i); });
}

platform::SerialPort* frmProperties::port() {
    const auto& source = forms().state<gps::PropertiesPort>().get;
    return source ? source(forms()) : nullptr;
}

void frmProperties::Form_Load() {
    Move((screen().Width() - Width()) / 2, (screen().Height() - Height()) / 2);
    fraSettings.Move(tabSettings.ClientLeft(), tabSettings.ClientTop());
    fraSettings.ZOrder(0);
    LoadPropertySettings();
}

void frmProperties::LoadPropertySettings() {
    for (int n = 1; n <= 16; ++n) cboPort.AddItem("Com" + std::to_string(n));
    for (const char* s : kSpeeds) cboSpeed.AddItem(s);
    for (const char* s : kDataBits) cboDataBits.AddItem(s);
    for (const char* s : kParities) cboParity.AddItem(s);
    for (const char* s : kStopBits) cboStopBits.AddItem(s);

    platform::SerialPort* p = port();
    if (!p) throw RuntimeError(8002, "Invalid port number: no serial ports on this machine");

    // The settings text is speed, parity letter, data bits, stop bits: "9600,n,8,1", or with
    // stop bits "1.5" two characters longer.
    const std::string s = p->settingsText();
    const long n = static_cast<long>(s.size());
    const long k = s.find('.') != std::string::npos ? 2 : 0;
    selectValue(cboSpeed, mid(s, 1, n - k - 6));
    // The letter in either case: the control gives it back in capitals once OK has set it.
    const std::string parity = mid(s, n - k - 4, 1);
    for (int i = 0; i < cboParity.ListCount(); ++i)
        if (!parity.empty() && std::tolower(static_cast<unsigned char>(parity[0])) ==
                                   std::tolower(static_cast<unsigned char>(cboParity.List(i)[0])))
            cboParity.setListIndex(i);
    selectValue(cboDataBits, mid(s, n - k - 2, 1));
    selectValue(cboStopBits, mid(s, n - k, k + 1));

    // Ports above the list's sixteen are added up to the one in use, so the index still is
    // the port number less one and OK keeps the port.
    const int commPort = p->commPort();
    for (int extra = cboPort.ListCount() + 1; extra <= commPort; ++extra)
        cboPort.AddItem("Com" + std::to_string(extra));
    cboPort.setListIndex(commPort - 1);

    optFlow(p->handshaking()).setValue(true);
    optEcho(0).setValue(true);
}

void frmProperties::optFlow_Click(int index) {
    FlowControl = index;
}

void frmProperties::optEcho_Click(int index) {
    EchoEnabled = index == 1;
}

void frmProperties::cmdOK_Click() {
    platform::SerialPort* p = port();
    if (!p) throw RuntimeError(8002, "Invalid port number: no serial ports on this machine");
    const bool echo = EchoEnabled;

    // Each statement that fails is passed over; the checks look at the last failure.
    platform::SerialResult failure;
    const auto attempt = [&failure](const platform::SerialResult& r) {
        if (!r.ok()) failure = r;
    };
    const int oldPort = p->commPort();
    const int newPort = cboPort.ListIndex() + 1;
    if (oldPort != newPort) {
        bool reopen = false;
        if (p->isOpen()) {
            p->close();
            reopen = true;
        }
        attempt(p->setCommPort(newPort));
        if (failure.ok() && reopen) attempt(p->open());
        if (!failure.ok()) {
            MsgBox(failure.message, vbExclamation);
            p->setCommPort(oldPort);
            // The old port was open before OK: it is open again afterwards, not left closed
            // behind the user's back.
            if (reopen) p->open();
            return;
        }
    }

    const std::string parity = cboParity.Text().empty() ? "" : cboParity.Text().substr(0, 1);
    attempt(p->setSettings(trim(cboSpeed.Text()) + "," + parity + "," + trim(cboDataBits.Text()) +
                           "," + trim(cboStopBits.Text())));
    if (!failure.ok()) {
        MsgBox(failure.message, vbExclamation);
        return;
    }
    attempt(p->setHandshaking(FlowControl));
    if (!failure.ok()) {
        MsgBox(failure.message, vbExclamation);
        return;
    }

    if (platform::IniStore* store = services().settings) {
        store->WriteSetting("Properties", "Settings", p->settingsText());
        store->WriteSetting("Properties", "CommPort", std::to_string(p->commPort()));
        store->WriteSetting("Properties", "Handshaking", std::to_string(p->handshaking()));
        store->WriteSetting("Properties", "Echo", echo ? "True" : "False");
    }
    Unload();
}

void frmProperties::cmdCancel_Click() {
    Unload();
}

}  // namespace tolvane::ui
