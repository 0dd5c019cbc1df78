#pragma once
// The hub's fields as the views read them once the receiver has a fix: what a view test puts
// in place of the hub to see each field mirrored.
#include "views/HubFields.h"

namespace tolvane::test {

inline views::HubFields hubWithFix() {
    views::HubFields hub;
    hub.Label7 = "Satellites in use = 08";
    hub.Label11 = "Satellites in view = 12";
    hub.Label13 = "";
    hub.LabelStatus = "GPS Data ok";
    hub.Text1 = "120509.00";
    hub.Text8 = "$GPRMC,120509.00,A,5128.3012,N,00000.5723,W,0.02,31.66,150324,,,A*6B";
    hub.Text14 = "13:05:10";
    hub.Text19 = "13:05:09";
    hub.Text23 = "51  28  18.072";
    hub.Text24 = "0  0  34.338";
    hub.TextLat = "N51.47169";
    hub.TextLon = "W0.00954";
    hub.Text33 = "USING SATELLITE TIME DATA";
    hub.lbl2 = "AC Power";
    hub.lbl_BatteryLife = "Battery 100% charged";
    hub.Label22Visible = true;
    return hub;
}

}  // namespace tolvane::test
