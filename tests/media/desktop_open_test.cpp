#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <string>
#include <vector>

#include "BrowserStandIn.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/ScriptedDesktop.h"

using namespace tolvane::platform;

TEST(QtDesktop, OpensAValidAddressInTheBrowserAndRefusesTheRest) {
    // Its constructor registers the handlers, so it has to exist before the first address is
    // opened.
    BrowserStandIn browser;
    QtDesktop desktop;
    struct Case {
        std::string address;
        bool opens;
    } cases[] = {
        {"https://127.0.0.1:8443/watch?v=abc&t=1", true},
        {"http://127.0.0.1/news", true},
        {"", false},
        {"no scheme at all", false},
        {"http://[bad", false},
    };
    for (const Case& c : cases) EXPECT_EQ(desktop.openAddress(c.address), c.opens) << c.address;
    // Only the two accepted addresses arrive, in order.
    ASSERT_EQ(browser.opened.size(), 2u);
    EXPECT_EQ(browser.opened[0], QUrl("https://127.0.0.1:8443/watch?v=abc&t=1"));
    EXPECT_EQ(browser.opened[1], QUrl("http://127.0.0.1/news"));
}

TEST(ScriptedDesktop, RecordsTheAddressesOpened) {
    ScriptedDesktop d;
    d.openAnswer = false;
    EXPECT_FALSE(d.openAddress("http://127.0.0.1/a"));
    // The address is recorded even though the answer was false.
    EXPECT_EQ(d.opened, (std::vector<std::string>{"http://127.0.0.1/a"}));
}
