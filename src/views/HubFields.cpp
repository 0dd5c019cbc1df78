/*
 * Copies the hub's captions, texts and notice state, and Form1's satellite counts, into one plain
 * struct. The strings are held by value, so a caller such as Form7's tick works on a snapshot that
 * later changes to the windows do not touch.
 */
#include "views/HubFields.h"

#include "gps/Form1.h"
#include "hub/GPStest.h"

namespace tolvane::views {

// Starts with the real reader; read is an ordinary member, so another function can replace it
// after construction.
HubFieldSource::HubFieldSource() : read(readHubFields) {}

HubFields readHubFields(ui::Forms& forms) {
    HubFields f;
    {
        ui::GPStest& hub = forms.get<ui::GPStest>();
        f.Label7 = hub.Label7.Caption();
        f.Label11 = hub.Label11.Caption();
        f.Label13 = hub.Label13.Caption();
        f.LabelStatus = hub.LabelStatus.Caption();
        f.Label5 = hub.Label5.Caption();
        f.Label16 = hub.Label16.Caption();
        f.Text1 = hub.Text1.Text();
        f.Text2 = hub.Text2.Text();
        f.Text8 = hub.Text8.Text();
        f.Text14 = hub.Text14.Text();
        f.Text19 = hub.Text19.Text();
        f.Text23 = hub.Text23.Text();
        f.Text24 = hub.Text24.Text();
        f.TextLat = hub.TextLat.Text();
        f.TextLon = hub.TextLon.Text();
        f.Text33 = hub.Text33.Text();
        f.lbl2 = hub.lbl2.Caption();
        f.lbl_BatteryLife = hub.lbl_BatteryLife.Caption();
        f.Label22Visible = hub.Label22.Visible();
        f.Label22Shown = hub.Label22.timesShown();
    }
    ui::Form1& gps = forms.get<ui::Form1>();
    f.txtSat = gps.txtSat.Text();
    f.txtSatView = gps.txtSatView.Text();
    return f;
}

}  // namespace tolvane::views
