#pragma once
// The GPS device window: owns the receiver connection through its GPS receiver control GPS1,
// finds the receiver's port (through GPS1's scan, or its own COM1 to COM20 probe on MSComm1),
// opens and closes it, and keeps every decoded value as the text of one of its text boxes,
// which the hub and the views read by name. The hub loads it hidden and it stays hidden.
#include <cstdint>
#include <memory>
#include <string>

#include "gps/GpsControl.h"
#include "platform/serial/SerialPort.h"
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class Form1 : public Form {
  public:
    explicit Form1(FormContext& ctx);

    // ---- Receiver connection --------------------------------------------------------------
    GpsControl GPS1{*this, "GPS1"};
    std::unique_ptr<platform::SerialPort> MSComm1;  // the probe's own serial port
    Timer Timer1{*this, "Timer1", 100, true};       // the GN cuts
    Timer Timer2{*this, "Timer2", 300, false};      // the probe

    Label Label2{*this, "Label2"};
    TextBox txtScanPort{*this, "txtScanPort"};
    TextBox txtScanStatus{*this, "txtScanStatus"};
    TextBox Text1{*this, "Text1"};
    CommandButton cmdOpenGPS1200{*this, "cmdOpenGPS1200"};
    CommandButton cmdOpenGPS2400{*this, "cmdOpenGPS2400"};
    CommandButton cmdOpenGPS4800{*this, "cmdOpenGPS4800"};
    CommandButton cmdOpenGPS9600{*this, "cmdOpenGPS9600"};
    CommandButton cmdOpenGPS19200{*this, "cmdOpenGPS19200"};
    CommandButton cmdOpenGPS38400{*this, "cmdOpenGPS38400"};
    CommandButton cmdCloseGPS{*this, "cmdCloseGPS"};
    CommandButton cmdScanGPSPort{*this, "cmdScanGPSPort"};
    CommandButton Command1{*this, "Command1"};
    CommandButton cmdAddOutput{*this, "cmdAddOutput"};
    CommandButton cmdResetOutput{*this, "cmdResetOutput"};
    CommandButton cmdSendInput{*this, "cmdSendInput"};
    CommandButton cmdLoadDriver{*this, "cmdLoadDriver"};
    CommandButton cmdClearDriver{*this, "cmdClearDriver"};
    CommandButton cmdProNMEA{*this, "cmdProNMEA"};
    TextBox txtSetUTMZone{*this, "txtSetUTMZone"};
    CommandButton cmdSetUTMZone{*this, "cmdSetUTMZone"};
    CheckBox chkFixUTMZone{*this, "chkFixUTMZone"};
    CheckBox chkErr{*this, "chkErr"};
    // The file that "Process NMEA" replays; nothing in the program sets it.
    std::string NmeaFileName;

    // ---- Decoded fields -------------------------------------------------------------------
    Label Label1{*this, "Label1"};
    TextBox txtGPSDat{*this, "txtGPSDat"};

    Frame Frame1{*this, "Frame1"};  // GGA
    ControlArray<Label> lblGGA{Frame1, "lblGGA", 10};
    TextBox txtTime{Frame1, "txtTime"};
    TextBox txtLat{Frame1, "txtLat"};
    TextBox txtLatNS{Frame1, "txtLatNS"};
    TextBox txtLong{Frame1, "txtLong"};
    TextBox txtLongEW{Frame1, "txtLongEW"};
    TextBox txtFix{Frame1, "txtFix"};
    TextBox txtSat{Frame1, "txtSat"};
    TextBox txtHDOP{Frame1, "txtHDOP"};
    TextBox txtElev{Frame1, "txtElev"};
    TextBox txtGeod{Frame1, "txtGeod"};
    TextBox txtDGPScor{Frame1, "txtDGPScor"};
    TextBox txtDGPSID{Frame1, "txtDGPSID"};

    Frame Frame2{*this, "Frame2"};  // GSA
    ControlArray<Label> lblGSA{Frame2, "lblGSA", 17};
    TextBox txtMode1{Frame2, "txtMode1"};
    TextBox txtMode2{Frame2, "txtMode2"};
    ControlArray<TextBox> txtSV{Frame2, "txtSV", 0};
    TextBox txtPDOP{Frame2, "txtPDOP"};
    TextBox txtHDOP2{Frame2, "txtHDOP2"};
    TextBox txtVDOP{Frame2, "txtVDOP"};

    Frame Frame3{*this, "Frame3"};  // GSV
    ControlArray<Label> lblGSV{Frame3, "lblGSV", 17};
    TextBox txtSatView{Frame3, "txtSatView"};
    ControlArray<TextBox> txtSatID{Frame3, "txtSatID", 0};
    ControlArray<TextBox> txtSatElev{Frame3, "txtSatElev", 0};
    ControlArray<TextBox> txtSatAzi{Frame3, "txtSatAzi", 0};
    ControlArray<TextBox> txtSatSNR{Frame3, "txtSatSNR", 0};

    Frame Frame4{*this, "Frame4"};  // RMC
    TextBox txtTime2{Frame4, "txtTime2"};
    TextBox txtDataStatus{Frame4, "txtDataStatus"};
    TextBox txtLat2{Frame4, "txtLat2"};
    TextBox txtLong2{Frame4, "txtLong2"};
    TextBox txtSpeed{Frame4, "txtSpeed"};
    TextBox txtTrack{Frame4, "txtTrack"};
    TextBox txtDate{Frame4, "txtDate"};
    TextBox txtMagVari{Frame4, "txtMagVari"};

    Frame Frame5{*this, "Frame5"};  // VTG
    TextBox txtTrackAngle{Frame5, "txtTrackAngle"};
    TextBox txtMagTrack{Frame5, "txtMagTrack"};
    TextBox txtSpeedKnots2{Frame5, "txtSpeedKnots2"};
    TextBox txtSpeedKMPH{Frame5, "txtSpeedKMPH"};

    Frame Frame6{*this, "Frame6"};  // Processed data
    ControlArray<Label> lblProcessed{Frame6, "lblProcessed", 7};
    TextBox txtUTMX{Frame6, "txtUTMX"};
    TextBox txtUTMY{Frame6, "txtUTMY"};
    TextBox txtDECLong{Frame6, "txtDECLong"};
    TextBox txtDECLat{Frame6, "txtDECLat"};
    TextBox txtDMSLong{Frame6, "txtDMSLong"};
    TextBox txtDMSLat{Frame6, "txtDMSLat"};
    TextBox txtZone{Frame6, "txtZone"};
    TextBox txtPosChange{Frame6, "txtPosChange"};
    TextBox txtUTMChange{Frame6, "txtUTMChange"};

    TextBox txtGLL{*this, "txtGLL"};
    TextBox txtError{*this, "txtError"};

    // The cuts of GN sentences (Timer1), without labels.
    TextBox GNTIME{*this, "GNTIME"};
    TextBox GNSLAT{*this, "GNSLAT"};
    TextBox GNSLONG{*this, "GNSLONG"};
    TextBox GNSATS{*this, "GNSATS"};
    TextBox SATS{*this, "SATS"};
    TextBox FIX1{*this, "FIX1"};
    TextBox daterights{*this, "daterights"};
    TextBox GNDATE{*this, "GNDATE"};

    // Count of UtmZoneChanged events since load.
    std::int32_t UtmZoneChanges = 0;

    // When the satellite time now in txtTime, the one of the last GNGGA cut (gnTimeText, the
    // time field whole, with its fraction) and the one now in txtTime2 (the RMC time, whose
    // date is txtDate) arrived: the event loop's time (monotonic ms) at which the burst of
    // sentences carrying it began to come in on the line; -1 before any. A time that is only
    // repeated keeps its first arrival, so a receiver that stops, or repeats itself, leaves a
    // time that grows old.
    std::int64_t txtTimeArrivedMs = -1;
    std::string gnTimeText;
    std::int64_t gnTimeArrivedMs = -1;
    std::int64_t rmcArrivedMs = -1;

    // Whether the receiver's line failed while its port was open (unplugged, hung up) and
    // nothing has opened or closed the port since.
    bool receiverLost() const { return lostPort_ > 0; }
    // Opens the lost receiver's port again, at the speed it had, once its device is there
    // again, and says so on standard error; true when it did. Looks only at the device node
    // and opens at once: it never waits.
    bool reopenLostReceiver();

    // Whether a receiver answers on the port named "COMn" (the probe's check of one port).
    bool IsGpsPort(const std::string& portName);

  private:
    std::int64_t loopNowMs() const;
    // When the sentence the receiver is handing over arrived (see GpsReceiver::arrivalMs), or
    // now when none is being handed over.
    std::int64_t sentenceStampMs() const;
    std::int64_t sentenceArrivedMs_ = -1;
    std::int32_t openSpeed_ = 4800;  // the speed of the last open button
    std::int16_t lostPort_ = 0;      // the port whose line failed; 0 when none
    std::int32_t lostSpeed_ = 4800;  // when the sentence now in txtGPSDat arrived

    void cmdOpenGPS(std::int32_t speed);
    void cmdOpenGPS1200_Click() { cmdOpenGPS(1200); }
    void cmdOpenGPS2400_Click() { cmdOpenGPS(2400); }
    void cmdOpenGPS4800_Click();
    void cmdOpenGPS9600_Click() { cmdOpenGPS(9600); }
    void cmdOpenGPS19200_Click() { cmdOpenGPS(19200); }
    void cmdOpenGPS38400_Click() { cmdOpenGPS(38400); }
    void cmdCloseGPS_Click();
    void cmdScanGPSPort_Click();
    void Command1_Click();
    void Timer2_Timer();
    void Timer1_Timer();
    void cmdAddOutput_Click();
    void cmdResetOutput_Click();
    void cmdSendInput_Click();
    void cmdLoadDriver_Click();
    void cmdClearDriver_Click();
    void cmdProNMEA_Click();
    void cmdSetUTMZone_Click();
    void chkFixUTMZone_Click();
    void chkErr_Click();
    void slotBox_Change(ControlArray<TextBox>& row, int index);
    void ScanNextPort();
    void ApplyScanPort();
    void probePorts();

    void GPS1_SentenceReceived(const std::string& sentence);
    void GPS1_GGAData(const std::string& time, const std::string& latitude, const std::string& ns,
                      const std::string& longitude, const std::string& ew, std::int16_t fixQuality,
                      std::int16_t satellites, float hdop, float altitude, const std::string&,
                      float geoid, const std::string&, float dgpsAge, const std::string& station);
    void GPS1_GSAData(const std::string& mode, std::int16_t fixMode,
                      const gps::From1<std::int16_t>& sv, float pdop, float hdop, float vdop);
    void GPS1_GSVData(std::int16_t inView);
    void GPS1_RMCData(const std::string& time, const std::string& status,
                      const std::string& latitude, const std::string& longitude, float speed,
                      float course, const std::string& date, float magneticVariation);
    void GPS1_VTGData(float trueTrack, float magneticTrack, float knots, float kmh);
    void GPS1_GLLData(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, const std::string& e, const std::string& f);
    void GPS1_PositionSummary(const std::string& a, const std::string& b, const std::string& c,
                              const std::string& d, const std::string& e, float x, float y, float z,
                              const std::string& f);
    void GPS1_SentenceText(const std::string& text);
    void GPS1_OutputSentence(const std::string& id, const gps::From1<std::string>& fields,
                             std::int16_t count);
    void GPS1_ErrorMessage(std::int16_t code, const std::string& text);
    void GPS1_PositionConverted(double longitude, double latitude, double utmX, double utmY,
                                std::int16_t zone);
    void GPS1_UtmZoneChanged(std::int16_t zone);
    void GPS1_ScanStatus(std::int16_t port, std::int16_t status);

    char separator() const;
    std::string single(float v) const;
    std::string dbl(double v) const;
};

}  // namespace tolvane::ui
