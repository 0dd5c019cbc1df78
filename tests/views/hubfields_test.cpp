// What the views read in the program: the hub's fields and Form1's satellite counts as they
// stand, through the reader that the views use unless a test puts its own in place.
#include <gtest/gtest.h>

#include "hub/HubBed.h"
#include "views/HubFields.h"

namespace tolvane::viewstest {
namespace {

TEST(HubFieldsTest, TheViewsReadTheHubAndTheGpsWindowAsTheyStand) {
    hubtest::HubBed h;
    auto& hub = h.loadHub();
    hub.Label7.setCaption("Satellites in use = 7");
    hub.Label11.setCaption("Satellites in view = 12");
    hub.LabelStatus.setCaption("GPS Rx Data");
    hub.Text1.setText("235959.00");
    hub.Text8.setText("$GPGGA,...");
    hub.Text14.setText("23:59:59");
    hub.Text19.setText("23:59:58");
    hub.Text23.setText("51  28  18");
    hub.Text24.setText("0  0  34");
    hub.TextLat.setText("N51.5");
    hub.TextLon.setText("W0.01");
    hub.Text33.setText("USING SATELLITE TIME DATA");
    hub.lbl2.setCaption("AC Power");
    hub.lbl_BatteryLife.setCaption("Battery 50%");
    hub.Label22.setVisible(true);
    h.gps().txtSat.setText("7");
    h.gps().txtSatView.setText("12");

    const views::HubFields f = h.bed.forms.state<views::HubFieldSource>().read(h.bed.forms);
    EXPECT_EQ(f.Label7, "Satellites in use = 7");
    EXPECT_EQ(f.Label11, "Satellites in view = 12");
    EXPECT_EQ(f.Label13, "");
    EXPECT_EQ(f.LabelStatus, "GPS Rx Data");
    EXPECT_EQ(f.Text1, "235959.00");
    EXPECT_EQ(f.Text8, "$GPGGA,...");
    EXPECT_EQ(f.Text14, "23:59:59");
    EXPECT_EQ(f.Text19, "23:59:58");
    EXPECT_EQ(f.Text23, "51  28  18");
    EXPECT_EQ(f.Text24, "0  0  34");
    EXPECT_EQ(f.TextLat, "N51.5");
    EXPECT_EQ(f.TextLon, "W0.01");
    EXPECT_EQ(f.Text33, "USING SATELLITE TIME DATA");
    EXPECT_EQ(f.lbl2, "AC Power");
    EXPECT_EQ(f.lbl_BatteryLife, "Battery 50%");
    EXPECT_TRUE(f.Label22Visible);
    EXPECT_EQ(f.txtSat, "7");
    EXPECT_EQ(f.txtSatView, "12");
}

}  // namespace
}  // namespace tolvane::viewstest
