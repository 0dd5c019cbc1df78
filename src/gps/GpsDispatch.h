#pragma once
#include <cstdint>

// The receiver control's members and events by number, for the record: callers use the
// plain methods of GpsReceiver, and these numbers name the same members where a log, a
// trace or a script refers to them by number.
namespace tolvane::gps::dispatch {

// Methods.
inline constexpr std::uint32_t kOpenPort = 0x60030001;
inline constexpr std::uint32_t kSetPort = 0x60030002;
inline constexpr std::uint32_t kClosePort = 0x60030003;
inline constexpr std::uint32_t kStopReceiver = 0x60030005;
inline constexpr std::uint32_t kResetOutput = 0x60030006;
inline constexpr std::uint32_t kAddOutput = 0x60030007;
inline constexpr std::uint32_t kResetInput = 0x60030008;
inline constexpr std::uint32_t kAddInput = 0x60030009;
inline constexpr std::uint32_t kSendInput = 0x6003000A;
inline constexpr std::uint32_t kLoadDriver = 0x6003000B;
inline constexpr std::uint32_t kClearDriver = 0x6003000C;
inline constexpr std::uint32_t kDecimalToDms = 0x6003000F;
inline constexpr std::uint32_t kProcessSentence = 0x60030018;
inline constexpr std::uint32_t kScanPort = 0x60030019;

// Properties.
inline constexpr std::uint32_t kSuppressMessages = 0x68030000;
inline constexpr std::uint32_t kFixUTMZone = 0x68030013;
inline constexpr std::uint32_t kUTMZone = 0x68030014;

// Events, by their number.
enum class Event : int {
    SentenceReceived = 1,
    GGAData = 2,
    GSAData = 3,
    GSVData = 4,
    RMCData = 5,
    VTGData = 6,
    GLLData = 7,
    PositionSummary = 8,
    SentenceText = 9,
    OutputSentence = 10,
    ErrorMessage = 11,
    PositionConverted = 12,
    ZDAData = 13,
    UtmZoneChanged = 14,
    ScanStatus = 15,
};

}  // namespace tolvane::gps::dispatch
