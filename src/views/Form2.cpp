#include "views/Form2.h"

#include "gps/Form1.h"
#include "views/WebAddresses.h"
#include "views/WebBrowserIE9.h"

namespace tolvane::ui {

namespace {

constexpr Color kGreen = 0x0000FF00;

void styleLabel(Label& l) {
    l.setBackColor(vbBlack);
    l.setForeColor(vbWhite);
    l.setFont({.Name = "MS Sans Serif", .Size = 12, .Bold = true});
}

void styleText(TextBox& t) {
    t.setBackColor(vbBlack);
    t.setForeColor(kGreen);
    t.setFont({.Name = "MS Sans Serif", .Size = 12, .Bold = true});
    t.setBorderStyle(0);
    t.setText("No Data");
}

}  // namespace

Form2::Form2(FormContext& ctx) : Form(ctx, "Form2") {
    setCaption(views::kWebTitleLine);
    setBorderStyle(vbSizable);
    Move(1200, 1200, 10560, 9675);

    Label1.setCaption("Latitude DEC:");
    styleLabel(Label1);
    Label1.Move(495, 135, 1815, 375);
    styleText(Text1);
    Text1.Move(2295, 135, 2535, 375);

    Command3.setCaption("Press for Location via GPS updates every 30s");
    Command3.Move(5880, 105, 4440, 525);
    Command1.setCaption("Press for Location via Internet Connection");
    Command1.Move(5895, 750, 4440, 525);

    // These three lie beyond the right edge at the design size: widening the window shows them.
    Label2.setCaption("Longtitude DEC:");
    styleLabel(Label2);
    Label2.Move(11175, 120, 2055, 360);
    styleText(Text2);
    Text2.Move(13230, 120, 2775, 355);
    Command2.setCaption("Exit");
    Command2.Move(11160, 690, 1680, 525);

    WebBrowser1.Move(285, 1380, 26595, 12270);

    Timer1.onTimer([this] { Timer1_Timer(); });
    Command3.onClick([this] { Command3_Click(); });
    Command1.onClick([this] { Command1_Click(); });
    Command2.onClick([this] { Command2_Click(); });
}

void Form2::copyPosition() {
    Form1& gps = forms().get<Form1>();
    Text1.setText(gps.txtDECLat.Text());
    Text2.setText(gps.txtDECLong.Text());
}

void Form2::showPosition() {
    const std::string address = views::MapQueryAddress(
        forms().state<views::WebAddresses>().mapService, Text1.Text(), Text2.Text());
    // Without a browser engine the control shows why in place of the map, and the window stays.
    WebBrowser1.Navigate(address);
}

void Form2::Form_Load() {
    views::WebBrowser_IE9(*this);
    Show();
    copyPosition();
    Timer1.setEnabled(true);
    showPosition();
}

void Form2::Timer1_Timer() {
    views::WebBrowser_IE9(*this);
    Show();
    copyPosition();
    showPosition();
}

void Form2::Command3_Click() {
    // The next map query comes with the next tick; a timer already running keeps its pace.
    Timer1.setEnabled(true);
}

void Form2::Command1_Click() {
    views::WebBrowser_IE9(*this);
    Show();
    Timer1.setEnabled(false);
    WebBrowser1.Navigate(
        views::LocatePageAddress(forms().state<views::WebAddresses>().mapLocateService));
}

void Form2::Command2_Click() {
    Timer1.setEnabled(false);
    Unload();
}

}  // namespace tolvane::ui
