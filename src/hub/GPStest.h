#pragma once
// The time server hub: the program's main window and its shared state. It finds and opens
// the GPS receiver through the GPS device window Form1 (pressing its buttons, switching its
// probe timer), turns the receiver's UTC time into local time, sets the PC clock in seconds
// 36 and 37 of each minute and logs each sync, sets the PC date from GPS on request, keeps
// the network time windows running, shows the power state, and carries the menus for the
// serial speed, quiet mode, window state, sync offset and views.
//
// Its labels and text boxes are what every view reads: the exact captions (HubTexts.h) are
// the interface. Nothing outside the hub writes them.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "core/DateValue.h"
#include "core/FormatLocale.h"
#include "hub/ProgressBar.h"
#include "hub/ViewWindows.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class Form1;

class GPStest : public Form {
  public:
    explicit GPStest(FormContext& ctx);
    ~GPStest() override;

    // ---- Window variables ------------------------------------------------------------------
    std::int16_t syncOffsetSeconds = 0;  // 0 to 3, added to the GPS seconds of a time set
    std::int32_t shutdownCounter = 0;    // 100000 while running; counted down by Timer5
    std::int32_t startupCounter = 0;     // counted down by Timer6 (start-up port sequence)
    std::int32_t dateSetCounter = 0;     // counted down by Timer11 (one-shot date setting)
    std::int32_t zoneOffsetHours = 0;    // zone offset in whole hours, east positive
    DateValue gpsUtcDateTime = 0;        // GPS date and time, UTC
    DateValue gpsLocalDate = 0;          // local date from GPS: what a date set writes
    std::string shutdownClockText;       // the shutdown counter as a clock

    // ---- Shared status fields (read by the views) ------------------------------------------
    Label Label5{*this, "Label5"};                    // "GPS On" / "GPS Off"
    Label Label16{*this, "Label16"};                  // quiet mode
    Label LabelStatus{*this, "LabelStatus"};          // "GPS Status", "GPS Data ok", "GPS Rx Data"
    Label Label13{*this, "Label13"};                  // always empty
    Label Label7{*this, "Label7"};                    // satellites in use
    Label Label11{*this, "Label11"};                  // satellites in view
    Label Label22{*this, "Label22"};                  // "GPS Time Sync Now"
    TextBox Text1{*this, "Text1"};                    // satellite time, UTC, hhmmss
    TextBox Text2{*this, "Text2"};                    // satellite date, ddmmyy
    TextBox Text8{*this, "Text8"};                    // last NMEA sentence
    TextBox Text14{*this, "Text14"};                  // PC time of day
    TextBox Text19{*this, "Text19"};                  // GPS local time "HH:MM:SS"
    TextBox Text23{*this, "Text23"};                  // latitude, degrees minutes seconds
    TextBox Text24{*this, "Text24"};                  // longitude, degrees minutes seconds
    TextBox TextLat{*this, "TextLat"};                // latitude
    TextBox TextLon{*this, "TextLon"};                // longitude
    TextBox Text33{*this, "Text33"};                  // the big status line
    Label lbl2{*this, "lbl2"};                        // power source
    Label lbl_BatteryLife{*this, "lbl_BatteryLife"};  // battery charge and time left

    // ---- The hub's own displays ------------------------------------------------------------
    TextBox Text13{*this, "Text13"};         // zone offset as a time of day
    TextBox Text25{*this, "Text25"};         // altitude
    Label Label26{*this, "Label26"};         // "Comm Port in Use ="
    Label Label27{*this, "Label27"};         // the COM port number in use
    Label Label33{*this, "Label33"};         // "USING GLONASS DATA"
    Label Label29{*this, "Label29"};         // "GPS RECEIVER FAULT"
    TextBox Text46{*this, "Text46"};         // date option warning
    TextBox Text39{*this, "Text39"};         // local date and time from GPS
    TextBox Text40{*this, "Text40"};         // its caption
    TextBox Text41{*this, "Text41"};         // local date
    TextBox Text45{*this, "Text45"};         // date-set countdown
    TextBox Text34{*this, "Text34"};         // start-up countdown
    TextBox Text32{*this, "Text32"};         // shutdown countdown
    Label Label35{*this, "Label35"};         // TIME-protocol summary: the GMT date line
    Label Label36{*this, "Label36"};         // TIME-protocol summary: the result line
    Label Label38{*this, "Label38"};         // SNTP line
    Label Label21{*this, "Label21"};         // "baud rate"
    TextBox Text26{*this, "Text26"};         // serial speed
    Label Label23{*this, "Label23"};         // "TimeSync Offset"
    Label Label24{*this, "Label24"};         // "Select Option"
    OptionButton Option3{*this, "Option3"};  // 0 s
    OptionButton Option1{*this, "Option1"};  // 1 s
    OptionButton Option2{*this, "Option2"};  // 2 s
    OptionButton Option4{*this, "Option4"};  // 3 s
    TextBox Text27{*this, "Text27"};         // stored sync offset
    ProgressBar ProgressBar1{*this, "ProgressBar1"};

    // Captions of the data boxes.
    Label Label1{*this, "Label1"};
    Label Label2{*this, "Label2"};
    Label Label3{*this, "Label3"};
    Label Label4{*this, "Label4"};
    Label Label6{*this, "Label6"};
    Label Label8{*this, "Label8"};
    Label Label9{*this, "Label9"};
    Label Label10{*this, "Label10"};
    Label Label12{*this, "Label12"};
    Label Label14{*this, "Label14"};
    Label Label15{*this, "Label15"};
    Label Label17{*this, "Label17"};

    // ---- Hidden working boxes --------------------------------------------------------------
    TextBox Text5{*this, "Text5"};        // GPS seconds
    TextBox Text10{*this, "Text10"};      // GPS local hours
    TextBox Text18{*this, "Text18"};      // satellite time "hh:mm:ss"
    TextBox Text22{*this, "Text22"};      // GPS local minutes
    TextBox Text30{*this, "Text30"};      // 8 s snapshot of Text1
    TextBox Text16{*this, "Text16"};      // "SETGPS" as read at load
    TextBox Text31{*this, "Text31"};      // "LogGPSData" as read every minute
    TextBox Text37{*this, "Text37"};      // zone offset in hours
    TextBox Text38{*this, "Text38"};      // GPS date and time "dd/mm/yyyy hh:mm:ss"
    TextBox Text50{*this, "Text50"};      // "WindowStateGPS" as read at load
    TextBox textbatt{*this, "textbatt"};  // set at load, read by nothing
    Shape Shape2{*this, "Shape2"};

    // ---- Buttons ---------------------------------------------------------------------------
    CommandButton Command3{*this, "Command3"};    // "SHUTDOWN TIME SERVER"
    CommandButton Command14{*this, "Command14"};  // "STEP 1 AUTO SCAN GPS PORT"
    CommandButton Command7{*this, "Command7"};    // "STEP 2 MANUAL SCAN GPS PORT"
    CommandButton Command10{*this, "Command10"};  // "STEP2 MANUAL OPEN GPS DATA"
    CommandButton Command1{*this, "Command1"};    // "CLOSE GPS PORT" (hidden)
    CommandButton Command2{*this, "Command2"};    // "Manually Sync. Computer Time" (hidden)
    CommandButton Command4{*this, "Command4"};    // hidden: view 7
    CommandButton Command6{*this, "Command6"};    // hidden: view 1
    CommandButton Command8{*this, "Command8"};    // hidden: shows Form10
    CommandButton Command11{*this, "Command11"};  // hidden: shows Form11
    CommandButton Command12{*this, "Command12"};  // hidden: the date-set step
    CommandButton Command13{*this, "Command13"};  // hidden, no action
    CommandButton Commandfireworks{*this, "Commandfireworks"};    // hidden: view 5
    CommandButton Commandgooglemaps{*this, "Commandgooglemaps"};  // hidden: the web map

    // ---- Timers ----------------------------------------------------------------------------
    Timer Timer1{*this, "Timer1", 300, false};                 // GPS status loop and clock sync
    Timer Timer2{*this, "Timer2", 500, true};                  // time texts and year check
    Timer Timer3{*this, "Timer3", 60000, false};               // settings refresh
    Timer Timer4{*this, "Timer4", 8000, true};                 // fresh-data snapshot
    Timer Timer5{*this, "Timer5", 500, false};                 // shutdown countdown
    Timer Timer6{*this, "Timer6", 0, false};                   // start-up port sequence
    Timer Timer8{*this, "Timer8", 500, true};                  // SNTP line
    Timer Timer11{*this, "Timer11", 500, false};               // one-shot date setting
    Timer battery_timer{*this, "battery_timer", 50000, true};  // power texts

    // ---- Menus -----------------------------------------------------------------------------
    Menu mnuFile{*this, "mnuFile"};
    Menu mnuFileExit{mnuFile, "mnuFileExit"};
    Menu TLQmode{*this, "TLQmode"};
    Menu Qon{TLQmode, "Qon"};
    Menu Qoff{TLQmode, "Qoff"};
    Menu boot{*this, "boot"};
    Menu GPSTimeSyncLog{boot, "GPSTimeSyncLog"};
    Menu SNTP{boot, "SNTP"};
    Menu NTP{boot, "NTP"};
    Menu SetDateOn{boot, "SetDateOn"};
    Menu SetDateOff{boot, "SetDateOff"};
    Menu SetDate{boot, "SetDate"};
    Menu baudrate{*this, "baudrate"};
    Menu baudnote{baudrate, "baudnote"};
    Menu baud1200{baudrate, "baud1200"};
    Menu baud2400{baudrate, "baud2400"};
    Menu baud4800{baudrate, "baud4800"};
    Menu baud9600{baudrate, "baud9600"};
    Menu baud19200{baudrate, "baud19200"};
    Menu baud38400{baudrate, "baud38400"};
    Menu minimize{*this, "minimize"};
    Menu Maximize{*this, "Maximize"};
    Menu startupview{*this, "startupview"};
    Menu vs{startupview, "vs"};
    Menu none{startupview, "none"};
    Menu cmdmatrix{startupview, "cmdmatrix"};
    Menu cmdSpkclock{startupview, "cmdSpkclock"};
    Menu NewYearCountdown{startupview, "NewYearCountdown"};
    Menu ct{startupview, "ct"};
    Menu dcf{startupview, "dcf"};
    Menu ntcf{startupview, "ntcf"};
    Menu ssd{startupview, "ssd"};
    Menu gpsreceiver{startupview, "gpsreceiver"};
    Menu mnuInformation{*this, "mnuInformation"};
    Menu cmdweb{mnuInformation, "cmdweb"};

    // The serial-port control placed on the hub for the serial settings dialog; no hub code
    // uses it. Null without a serial service.
    std::unique_ptr<platform::SerialPort> MSComm1;

    // Sets the user's short date format to "dd-MMM-yyyy" and time format to "HH:mm:ss" and
    // tells every open window; false when a format could not be set.
    bool SetDateTime();
    // Refreshes the power texts (load step and every battery_timer tick).
    void UpdatePowerStatus();
    // The battery text, setting lbl2 on the way.
    std::string PowerStatusText();
    void UpdateBatteryBar(const std::string& text);
    // Sets textbatt to "0"; nothing calls it.
    void ResetBatteryFlag();
    // Hidden openers that nothing calls.
    void OpenSpeakingClockView();
    void OpenCountdownView();
    void ShowGpsWindow();

  private:
    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;

    // Start-up port sequence.
    void Timer6_Timer();
    void Command7_Click();
    void Command10_Click();
    void Command1_Click();
    // GPS time and status loop.
    void Timer2_Timer();
    void Timer4_Timer();
    void Timer1_Timer();
    void Timer3_Timer();
    void Timer8_Timer();
    // Clock sync and log.
    void syncDecision(const CivilTime& t);
    // How long ago the satellite time the hub holds arrived (ms), or nullopt when unknown.
    std::optional<std::int64_t> satelliteTimeAgeMs() const;
    // Whether the GN time is the freshest satellite time (else the GGA time of any talker).
    bool gnTimeInUse();
    std::int64_t loopNowMs() const;
    void GPSTimeSync();
    void writeSyncLogEntry();
    // Date.
    void localDateStep();
    void Timer11_Timer();
    void Command12_Click();
    void setPcDate();
    // Shutdown.
    void mnuFileExit_Click();
    void Command3_Click();
    void Timer5_Timer();
    void rebuildShutdownClockText();
    // Menus and options.
    void Qon_Click();
    void Qoff_Click();
    void baudItem(int rate);
    void minimize_Click();
    void Maximize_Click();
    void offsetButton(OptionButton& chosen, int seconds);
    void SetDateOn_Click();
    void SetDateOff_Click();
    void SetDate_Click();
    void GPSTimeSyncLog_Click();
    // Views.
    // A view item's steps: store the view number (none below 0), minimise the hub and store
    // that, unload the listed windows in order, show a window.
    void viewSteps(int number, bool minimiseHub, std::initializer_list<hub::ViewWindow> closes,
                   std::optional<hub::ViewWindow> show);
    void cmdweb_Click();
    void Command2_Click();

    void layout();
    Form1& gps();
    platform::IniStore& settings() const;
    std::string readSetting(const std::string& section, const std::string& key,
                            const std::string& def) const;
    int readSettingNumber(const std::string& section, const std::string& key) const;
    void writeSetting(const std::string& section, const std::string& key, const std::string& v);
    FormatLocale formats() const;
    std::string generalTimeOfDay(const CivilTime& t) const;
    std::int32_t zoneOffsetMinutes() const;
    void report(const std::string& kind, const std::string& message);

    // The satellite time in Text1 as the receiver sent it, with its fraction of a second, and
    // when the burst that carried it began to arrive (the event loop's ms; -1 unknown).
    std::string satelliteTime_;
    std::int64_t satelliteTimeArrivedMs_ = -1;

    // A tick that arrives while the same timer's handler still runs (a scan lets the loop
    // run) is dropped, as window timers do.
    struct Busy {
        bool timer1 = false, timer2 = false, timer3 = false, timer4 = false, timer5 = false,
             timer6 = false, timer8 = false, timer11 = false, battery = false;
    } busy_;
};

}  // namespace tolvane::ui
