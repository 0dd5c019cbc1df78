#pragma once
// The hub's literal texts, which other windows compare exactly, and the small text rules of
// the hub that need no window: the power texts, the shutdown clock, the satellite time of day
// and the time that a sync sets.
#include <cstdint>
#include <optional>
#include <string>

#include "core/FormatLocale.h"
#include "platform/power/PowerStatus.h"

namespace tolvane::hub {

// GPS port state (Label5).
inline constexpr const char* kGpsOn = "GPS On";
inline constexpr const char* kGpsOff = "GPS Off";
// GPS data status (LabelStatus).
inline constexpr const char* kGpsStatus = "GPS Status";
inline constexpr const char* kGpsDataOk = "GPS Data ok";
inline constexpr const char* kGpsRxData = "GPS Rx Data";
// Quiet mode (Label16).
inline constexpr const char* kQuietOn = "Quiet Mode On 9pm to 9am";
inline constexpr const char* kQuietOff = "Quiet Mode off";
// The big status line (Text33).
inline constexpr const char* kServerRunning = "TIME SERVER RUNNING";
inline constexpr const char* kInitialising = "INITIALISING TIME SERVER";
inline constexpr const char* kWaitingForSatellites =
    "WAITING FOR SUFFICIENT SATELLITES TO BE IN VIEW";
inline constexpr const char* kFixObtained = "SATELLITE FIX OBTAINED.GPS DATA BEING RECEIVED";
inline constexpr const char* kUsingSatelliteTime = "USING SATELLITE TIME DATA";
inline constexpr const char* kShuttingDown = "SHUTTING TIME SERVER DOWN";
// The time-set notice (Label22).
inline constexpr const char* kTimeSyncNow = "GPS Time Sync Now";
// Power source (lbl2).
inline constexpr const char* kOnAcPower = "Tolvane Time Server Running On AC Power";
inline constexpr const char* kOnBatteries = "Tolvane Time Server Running On Batteries !!!";
// The hub's caption: the program's title line with one leading blank.
inline constexpr const char* kHubCaption =
    " TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder.";
// The sync log, in the current directory.
inline constexpr const char* kSyncLogName = "gpstimesync.log";

// The power source text for an AC line status: 1 mains, 0 battery; nullopt for any other
// status (the label keeps its text).
std::optional<std::string> powerSourceText(std::uint8_t acLineStatus);

// The battery text: the charge in per cent, "% - ", the hours left, "h", the minutes, "m" and
// "  Battery Time Remaining". The minutes come from the hours printed with two decimals
// (whole hundredths of an hour, a half rounded up), in steps of 0.6 minute; a negative time
// that rounds to zero keeps its minus sign ("-0h00m" for an unknown -1 s).
std::string batteryText(const platform::PowerStatusRecord& record);

// The shutdown counter read as milliseconds: "hh:mm:" then the seconds with three decimals,
// "##.000" (99999 gives "00:01:39.999", 1 gives "00:00:.001").
std::string shutdownClockText(std::int32_t counter, const FormatLocale& locale);

// A satellite time text hhmmss[.sss]: its first six characters as hours, minutes and seconds,
// or nullopt when they are not six digits of a time of day.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};
std::optional<TimeOfDay> satelliteTimeOfDay(const std::string& text);

// Two characters that are two digits, as a number; nullopt otherwise.
std::optional<int> twoDigitNumber(const std::string& text);

// The time of day that a sync sets: GPS local hours and minutes, GPS seconds plus the offset,
// seconds above 59 carrying into the minute and hour, wrapping at midnight.
TimeOfDay syncTimeOfDay(int hour, int minute, int seconds, int offsetSeconds);

// "HH:MM:SS" with two digits each.
std::string hhmmss(const TimeOfDay& t);

}  // namespace tolvane::hub
