// SIGTERM and SIGINT reach the program as loop events, and the default actions come back
// once the handler is gone.
#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include "platform/loop/VirtualLoop.h"
#include "platform/signals/TerminationSignals.h"
#include "support/Peers.h"

using namespace tolvane::platform;
using tolvane::testing::pumpUntil;

namespace {

bool defaultAction(int sig) {
    struct sigaction now {};
    return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_DFL;
}

TEST(TerminationSignals, EachSignalArrivesOnTheLoopAndNotInsideTheHandler) {
    VirtualLoop loop;
    std::vector<int> got;
    {
        TerminationSignals stops([&](int sig) { got.push_back(sig); });
        ASSERT_TRUE(stops.active());
        for (int sig : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(sig);
            got.clear();
            ASSERT_EQ(::raise(sig), 0);  // the process goes on: the signal is only noted
            EXPECT_TRUE(got.empty());    // nothing runs inside the signal handler
            ASSERT_TRUE(pumpUntil(
                loop, [&] { return !got.empty(); }, 5000));
            EXPECT_EQ(got, std::vector<int>{sig});
        }
        // Two in a row are two events.
        got.clear();
        ::raise(SIGTERM);
        ::raise(SIGINT);
        ASSERT_TRUE(pumpUntil(
            loop, [&] { return got.size() == 2; }, 5000));
        EXPECT_EQ(got, (std::vector<int>{SIGTERM, SIGINT}));
    }
    EXPECT_TRUE(defaultAction(SIGTERM));
    EXPECT_TRUE(defaultAction(SIGINT));
}

}  // namespace
