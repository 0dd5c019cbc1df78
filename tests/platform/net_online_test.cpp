/*
 * Checks how the online state is worked out from the kernel's routing tables. The tests write
 * their own route and ipv6_route files into a temporary folder and pass that folder to
 * defaultRouteInterfaces or to QtNetwork, so the answer does not depend on the machine. The
 * decision has two steps: find the interfaces with a default route, then see whether one of them
 * is live and not loopback. An override replaces the result of both.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/net/OnlineCheck.h"
#include "platform/net/QtNetwork.h"

using namespace tolvane::platform;

namespace {

// The IPv4 table starts with this heading line, which the reader must not take for a route; the
// IPv6 table has none.
const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

void write(const QTemporaryDir& dir, const char* name, const std::string& text) {
    QFile f(dir.filePath(name));
    // The ASSERT leaves only this helper, so after a failed open the calling test still runs on,
    // but is marked as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.c_str());
}

}  // namespace

struct RouteCase {
    const char* name;
    std::string route;      // /proc/net/route body (after the header)
    std::string ipv6Route;  // /proc/net/ipv6_route
    std::vector<std::string> expected;
};

class DefaultRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(DefaultRoutes, AreReadFromTheKernelTables) {
    QTemporaryDir dir;
    write(dir, "route", kRouteHeader + GetParam().route);
    write(dir, "ipv6_route", GetParam().ipv6Route);
    // The order of the names is compared too: IPv4 interfaces come first, in the order of their
    // lines.
    EXPECT_EQ(defaultRouteInterfaces(dir.path().toStdString()), GetParam().expected);
}

// An IPv4 line counts as a default route when destination and mask are both zero and the lowest
// flag bit, route is up, is set. Flags 0003 and 0001 have that bit, 0002 has not. A zero
// destination with mask FFFFFFFF is a route to one host. In the IPv6 table the prefix length after
// the destination must be 00; 40 is hexadecimal for 64 bits. An interface found in both tables is
// listed once.
INSTANTIATE_TEST_SUITE_P(
    Tables, DefaultRoutes,
    ::testing::Values(
        RouteCase{"Ipv4Default",
                  "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                  "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
                  "",
                  {"eth0"}},
        RouteCase{"OnlyALinkRoute",
                  "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
                  "",
                  {}},
        RouteCase{"DefaultRouteNotUp",
                  "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
                  "",
                  {}},
        RouteCase{"HostRouteToZeroIsNoDefault",
                  "eth0\t00000000\t010200C0\t0003\t0\t0\t0\tFFFFFFFF\t0\t0\t0\n",
                  "",
                  {}},
        RouteCase{"Ipv6DefaultAndTheRejectRouteOnLoopback",
                  "",
                  "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                  "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n"
                  "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                  "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n",
                  {"wlan0"}},
        RouteCase{"Ipv6PrefixIsNoDefault",
                  "",
                  "fd000000000000000000000000000000 40 00000000000000000000000000000000 00 "
                  "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n",
                  {}},
        RouteCase{"BothFamiliesNameAnInterfaceOnce",
                  "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                  "wwan0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
                  "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                  "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n",
                  {"eth0", "wwan0"}},
        RouteCase{"GarbageLinesAreSkipped", "eth0 zz\n\n", "not a route\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultRoutes, MissingTablesMeanNoRoute) {
    QTemporaryDir dir;
    // The folder itself does not exist, so neither file can be opened; that gives an empty list
    // and no error.
    EXPECT_TRUE(defaultRouteInterfaces(dir.filePath("absent").toStdString()).empty());
}

TEST(OnlineCheck, NeedsALiveNonLoopbackInterfaceWithTheDefaultRoute) {
    // Stands in for the check of the real interfaces, so that the rule can be tested without a
    // network. One live interface is enough, even when a dead one comes before it.
    auto live = [](const std::string& n) { return n == "eth0"; };
    EXPECT_TRUE(onlineFrom({"docker0", "eth0"}, live));
    EXPECT_FALSE(onlineFrom({"docker0"}, live));
    EXPECT_FALSE(onlineFrom({}, live));
}

TEST(OnlineCheck, LoopbackAndUnknownInterfacesAreNeverLive) {
    EXPECT_FALSE(interfaceIsLiveNonLoopback("lo"));
    // A name taken from a table may belong to no interface on the machine; that counts as not
    // live.
    EXPECT_FALSE(interfaceIsLiveNonLoopback("no-such-nic0"));
}

TEST(OnlineCheck, ATableWithOnlyLoopbackRoutesIsOffline) {
    QTemporaryDir dir;
    // The line has a zero destination, a zero mask and the up flag, so it looks like a default
    // route in everything but its interface.
    write(dir, "route",
          std::string(kRouteHeader) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n");
    write(dir, "ipv6_route", "");
    QtNetwork net(dir.path().toStdString());
    EXPECT_FALSE(net.isOnline());
}

TEST(OnlineCheck, TheOverrideForcesTheAnswer) {
    QTemporaryDir dir;
    QtNetwork net(dir.path().toStdString());  // no tables: offline
    EXPECT_FALSE(net.isOnline());
    // Without tables the computed answer is offline, so a true here can come only from the
    // override.
    net.setOnlineOverride(true);
    EXPECT_TRUE(net.isOnline());
    net.setOnlineOverride(false);
    EXPECT_FALSE(net.isOnline());
    // An empty optional ends the override, and the answer is computed again; false alone would
    // keep it forced.
    net.setOnlineOverride(std::nullopt);
    EXPECT_FALSE(net.isOnline());
}

TEST(OnlineCheck, TheServiceOnTheRealTablesAgreesWithThemOnEveryCall) {
    // On the real tables the service keeps its answer while the kernel reports no change of
    // links, addresses or routes; what it keeps is what the tables say.
    QtNetwork net;
    // Later rounds can be served from the kept answer, while the right side reads the tables
    // afresh each time. The comparison holds as long as the network does not change between the
    // two readings.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(net.isOnline(), onlineFrom(defaultRouteInterfaces(), interfaceIsLiveNonLoopback));
    }
    // Forcing the opposite of the real answer makes the last check meaningful: once the override
    // is dropped, the service must return to its own answer and not keep the forced one.
    net.setOnlineOverride(!net.isOnline());
    const bool forced = net.isOnline();
    net.setOnlineOverride(std::nullopt);
    EXPECT_NE(net.isOnline(), forced);
}
