#pragma once
// The SNTP time source: asks the SNTP server for the time through its SNTP client control
// every 10 to 15 seconds and sets the PC's local time of day from each reply. The hub loads
// it hidden at start-up and reads lblTime, its last time.
#include <cstdint>
#include <string>

#include "core/DateValue.h"
#include "core/FormatLocale.h"
#include "nettime/SNTPClientControl.h"
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class Form9 : public Form {
  public:
    explicit Form9(FormContext& ctx);

    SNTPClientControl SNTPClient;
    CommandButton cmdRequestTime{*this, "cmdRequestTime"};
    Label lblTime{*this, "lblTime"};
    Label Label1{*this, "Label1"};
    Timer Timer1{*this, "Timer1", 500, true};     // follows the online state
    Timer Timer2{*this, "Timer2", 5000, false};   // arms Timer3
    Timer Timer3{*this, "Timer3", 10000, false};  // runs the scheduled query

  private:
    void Form_Load() override;
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void cmdRequestTime_Click();
    void SNTPClient_Response(DateValue UTCDateTime, const std::string& Source);
    void SNTPClient_Unblocked();
    void SNTPClient_WinsockError(std::int16_t Number, std::string& Description,
                                 bool& CancelDisplay);

    bool online() const;
    FormatLocale formats() const;
    // Sets the PC clock to the server's time now (Unix milliseconds, UTC): the one place that
    // turns that instant into a clock set.
    void setPcClockTo(std::int64_t utcMs);
};

}  // namespace tolvane::ui
