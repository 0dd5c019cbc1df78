#pragma once
// What the views and the clocks read of the program's shared state: the hub's status fields
// and the two satellite counts of the GPS device window, taken together at one moment of a
// tick. This is the one place where they reach the hub.
//
// They read them through HubFieldSource, kept in the form registry for the whole run
// (forms().state<HubFieldSource>()): in the program it reads the hub and Form1; a test puts
// its own reader there before it opens a view.
#include <functional>
#include <string>

namespace tolvane::ui {
class Forms;
}

namespace tolvane::views {

struct HubFields {
    // The hub (GPStest).
    std::string Label7;       // "Satellites in use = ..."
    std::string Label11;      // "Satellites in view = ..."
    std::string Label13;      // always empty
    std::string LabelStatus;  // "GPS Status", "GPS Data ok", "GPS Rx Data"
    std::string Label5;       // "GPS On", "GPS Off"
    std::string Label16;      // the quiet-mode text
    std::string Text1;        // satellite time, UTC
    std::string Text2;        // satellite date
    std::string Text8;        // last NMEA sentence
    std::string Text14;       // PC local time
    std::string Text19;       // GPS local time
    std::string Text23;       // latitude, degrees minutes seconds
    std::string Text24;       // longitude, degrees minutes seconds
    std::string TextLat;      // latitude
    std::string TextLon;      // longitude
    std::string Text33;       // the big status line
    std::string lbl2;         // power source
    std::string lbl_BatteryLife;
    bool Label22Visible = false;  // "GPS Time Sync Now"
    // How often Label22 has been shown: it shows at a clock set and goes at the hub's next
    // 500 ms tick, so a reader once a second may never find it visible.
    std::uint64_t Label22Shown = 0;
    // The GPS device window (Form1).
    std::string txtSat;      // satellites in use
    std::string txtSatView;  // satellites in view
};

struct HubFieldSource {
    HubFieldSource();
    std::function<HubFields(ui::Forms&)> read;
};

// The hub's and Form1's fields as they stand.
HubFields readHubFields(ui::Forms& forms);

}  // namespace tolvane::views
