#pragma once
// A calendar date and time of day, as the PC clock reads and sets it.
namespace tolvane {

struct CivilTime {
    int year = 1899;
    int month = 12;  // 1..12
    int day = 30;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

}  // namespace tolvane
