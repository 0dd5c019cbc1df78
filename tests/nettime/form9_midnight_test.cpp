// The SNTP window across local midnight: a PC a little fast or slow is set by that little, in
// four zones, never by a day (the time of day takes the date nearest to the PC's own time).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "nettime/Form9.h"
#include "nettime/NetTimeConfig.h"
#include "platform/clock/ZoneRules.h"
#include "support/FormTestBed.h"
#include "support/ScopedTz.h"

using namespace tolvane;
using namespace tolvane::ui;
using tolvane::nettime::NetTimeConfig;
using tolvane::testing::answering;
using tolvane::testing::FakeNetwork;
using tolvane::testing::sntpReply;

namespace {

// 2025-01-01 00:00:00 UTC.
constexpr std::int64_t kNewYearUtc = 1'735'689'600'000;
constexpr std::int64_t kNtpEraOffsetS = 2'208'988'800;  // 1900 to 1970

struct MidnightCase {
    const char* tz;
    std::int64_t localMidnightUtcMs;
    int trueSecond;  // -1, 0, 1: 23:59:59, 00:00:00, 00:00:01 local
    int pcOffsetS;   // the PC this many seconds fast (negative: slow)
};

std::string name(const ::testing::TestParamInfo<MidnightCase>& info) {
    std::string zone = info.param.tz;
    for (char& c : zone)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s_at_%s_pc_%s%d", zone.c_str(),
                  info.param.trueSecond < 0    ? "235959"
                  : info.param.trueSecond == 0 ? "000000"
                                               : "000001",
                  info.param.pcOffsetS < 0 ? "slow" : "fast", std::abs(info.param.pcOffsetS));
    return buf;
}

class Form9AcrossMidnight : public ::testing::TestWithParam<MidnightCase> {
  protected:
    Form9AcrossMidnight()
        : tz(GetParam().tz),
          truth(GetParam().localMidnightUtcMs + GetParam().trueSecond * 1000),
          bed(truth + GetParam().pcOffsetS * 1000) {
        bed.services.network = &net;
        bed.forms.state<NetTimeConfig>().sntpClientProperties = {{"Server", "192.0.2.1"}};
    }

    test::ScopedTz tz;
    std::int64_t truth;  // the true instant when the reply comes
    FakeNetwork net;
    test::FormTestBed bed;
};

TEST_P(Form9AcrossMidnight, TheReplySetsTheTrueInstant) {
    Form9& f = bed.forms.get<Form9>();
    f.cmdRequestTime.Click();
    ASSERT_TRUE(net.lastUdp && !net.lastUdp->sent.empty());
    const auto seconds = static_cast<std::uint32_t>(truth / 1000 + kNtpEraOffsetS);
    const QByteArray b = answering(net.lastUdp->sent.back().data, sntpReply(seconds));
    net.lastUdp->raiseData(
        platform::Datagram{std::vector<std::uint8_t>(b.begin(), b.end()), "192.0.2.1", 123});
    ASSERT_EQ(bed.clock.sets().size(), 1u);
    const std::int64_t pcBefore = truth + GetParam().pcOffsetS * 1000;
    const std::int64_t to = bed.clock.sets()[0].toEpochMs;
    // The label holds whole seconds; the step is the PC's own error, never a day.
    EXPECT_LT(std::llabs(to - truth), 1000) << "set " << (to - truth) / 1000 << " s off";
    EXPECT_LE(std::llabs(to - pcBefore), 151'000);
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

std::vector<MidnightCase> cases() {
    const struct {
        const char* tz;
        std::int64_t midnight;
    } zones[] = {
        {"UTC0", kNewYearUtc},
        {"Europe/Berlin", kNewYearUtc - 3'600'000},
        {"America/New_York", kNewYearUtc + 5 * 3'600'000},
        {"Asia/Kolkata", kNewYearUtc - 5 * 3'600'000 - 1'800'000},
    };
    std::vector<MidnightCase> out;
    for (const auto& z : zones)
        for (int t : {-1, 0, 1})
            for (int d : {1, -1, 2, -2, 20, -20, 150, -150})
                out.push_back(MidnightCase{z.tz, z.midnight, t, d});
    return out;
}

INSTANTIATE_TEST_SUITE_P(FourZones, Form9AcrossMidnight, ::testing::ValuesIn(cases()), name);

}  // namespace
