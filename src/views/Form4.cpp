#include "views/Form4.h"

#include "views/WebAddresses.h"
#include "views/WebBrowserIE9.h"

namespace tolvane::ui {

Form4::Form4(FormContext& ctx) : Form(ctx, "Form4") {
    setCaption(views::kWebTitleLine);
    setBorderStyle(vbSizable);
    // Where the desktop puts a new window: a little in from the top left corner.
    Move(1200, 1200, 20370, 9675);

    Command2.setCaption("Exit");
    Command2.Move(8880, 360, 1680, 525);
    // The page reaches below the window's inner area; the window never resizes it.
    WebBrowser1.Move(360, 1320, 19515, 12270);

    Command2.onClick([this] { Command2_Click(); });
}

void Form4::Form_Load() {
    views::WebBrowser_IE9(*this);
    Show();
    // Without a browser engine the control shows why in place of the page, and the window stays.
    WebBrowser1.Navigate(forms().state<views::WebAddresses>().webPage);
}

void Form4::Command2_Click() {
    Unload();
}

}  // namespace tolvane::ui
