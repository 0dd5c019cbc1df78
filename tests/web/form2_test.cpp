// The web map window on the real browser engine: map queries and the locate page go to two
// loopback servers that stand in for the map services.
#include <gtest/gtest.h>

#include "gps/Form1.h"
#include "views/Form2.h"
#include "views/WebAddresses.h"
#include "web/WebBed.h"

namespace {

using namespace tolvane;
using ui::Form2;
using webtest::HttpServer;

TEST(Form2OnQtWebEngine, MapQueriesEveryThirtySecondsThenTheLocatePage) {
    webtest::WebBed w;
    HttpServer locate;
    ASSERT_TRUE(locate.start());
    w.http.route("/maps", HttpServer::Response::ok("text/html", webtest::page("Map", "#30a050")));
    locate.route("/maps",
                 HttpServer::Response::ok("text/html", webtest::page("Locate", "#a05030")));
    auto& a = w.bed.forms.state<views::WebAddresses>();
    a.mapService = w.http.url("");
    a.mapLocateService = locate.url("");

    w.bed.forms.get<ui::Form1>().txtDECLat.setText("51.5");
    w.bed.forms.get<ui::Form1>().txtDECLong.setText("-0.12");
    Form2& f = w.bed.forms.get<Form2>();
    ASSERT_TRUE(f.WebBrowser1.Available()) << f.WebBrowser1.StatusText();
    ASSERT_TRUE(w.waitFor([&] { return f.WebBrowser1.LoadsFinished() == 1; }));
    EXPECT_EQ(w.http.requests().front(), "GET /maps?q=51.5,-0.12 HTTP/1.1");
    EXPECT_EQ(f.WebBrowser1.LocationName(), "Map");
    EXPECT_EQ(f.WebBrowser1.LocationURL(), w.http.url("/maps?q=51.5,-0.12"));

    // Thirty seconds later in virtual time, with the texts of then.
    w.bed.forms.get<ui::Form1>().txtDECLat.setText("51.50071");
    w.bed.forms.get<ui::Form1>().txtDECLong.setText("-0.12462");
    w.bed.advance(30'000);
    ASSERT_TRUE(w.waitFor([&] { return f.WebBrowser1.LoadsFinished() == 2; }));
    EXPECT_TRUE(w.requested(w.http, "GET /maps?q=51.50071,-0.12462 HTTP/1.1"));

    f.Command1.Click();
    EXPECT_FALSE(f.Timer1.Enabled());
    ASSERT_TRUE(w.waitFor([&] { return f.WebBrowser1.LoadsFinished() == 3; }));
    EXPECT_EQ(locate.requests().front(), "GET /maps?source=tldso HTTP/1.1");
    EXPECT_EQ(f.WebBrowser1.LocationName(), "Locate");
    EXPECT_EQ(w.http.hits("/maps"), 2);
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

}  // namespace
