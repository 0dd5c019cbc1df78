// The cost of putting DisplayNumber late-bound, as the clock windows do six times on every
// tick: an unchanged digit should cost next to nothing; a changed one recolours the segments
// and asks for a repaint (measured with and without the repaint itself).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/component/ComponentRegistry.h"
#include "platform/component/ControlHost.h"
#include "platform/component/MemoryPropertyBag.h"
#include "segment/SevenSegmentApi.h"

using namespace tolvane::platform::component;

namespace {

// The puts below name the property by this number alone, so it must be the id that the control
// itself uses for DisplayNumber.
constexpr DispId kDisplayNumberId = static_cast<DispId>(0x68030004);

// Finds the folder of the running program, where the control's library is expected, whatever the
// current directory is.
std::string ExeDir() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    // Cuts at the last slash: /a/b/segment_bench gives /a/b.
    return path.substr(0, path.rfind('/'));
}

// One clock digit placed on a shown window, with the library registered into a private
// configuration folder. Kept for the whole run.
struct Bed {
    // The first member, so the folder exists before the constructor's body points XDG_CONFIG_HOME
    // at it.
    QTemporaryDir config;
    QApplication* app = nullptr;
    ComponentRegistry* registry = nullptr;
    ControlHost* host = nullptr;
    QWidget* window = nullptr;
    // Set only at the end of the constructor. After an early return the host may still be null or
    // hold no control, so every benchmark checks this before using it.
    bool ok = false;

    Bed() {
        // The 0 keeps a platform chosen from outside, while the 1 on the next line replaces any
        // configuration folder, so that the registration does not go into the user's own. Both are
        // set before the application and the registration, which depend on them.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
        static int argc = 1;
        static char name[] = "segment_bench";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        ErrorInfo error;
        // Registration has to come before Create, which asks for the control by its class id.
        if (Failed(RegisterLibrary(ExeDir() + "/Lumivex.ocx", false, &error))) {
            std::fprintf(stderr, "segment_bench: %s\n", error.description.c_str());
            return;
        }
        registry = new ComponentRegistry();
        window = new QWidget();
        window->resize(200, 250);
        host = new ControlHost(*registry);
        MemoryPropertyBag bag{
            {"segmentoncolor", Variant::int32(65280)}, {"segmentoffcolor", Variant::int32(0)},
            {"backcolor", Variant::int32(0)},          {"segmentwidth", Variant::int16(16)},
            {"borderwidth", Variant::int16(220)},      {"segmentseparation", Variant::int16(215)}};
        if (Failed(host->Create(lumivex::kClsidSevenSegment, window, &bag, 0, 0, 1725, 2760,
                                &error))) {
            std::fprintf(stderr, "segment_bench: %s\n", error.description.c_str());
            return;
        }
        // Shows the window and lets its first events run now, so that they do not fall into the
        // first benchmark's time.
        window->show();
        QCoreApplication::processEvents();
        ok = true;
    }
};

// The control's own count of its paints so far. The state starts zeroed, so a control that does
// not offer the inspection interface gives 0.
int Paints(const Bed& b) {
    lumivex::SurfaceState s{};
    if (auto inspect = b.host->query<lumivex::SegmentInspection>()) inspect->GetSurfaceState(&s);
    return s.paints;
}

// Built by the first benchmark that asks and shared by the rest, so each one starts with the digit
// that the last one left.
Bed& bed() {
    static Bed* b = new Bed();  // left for the process's end
    return *b;
}

void BM_PutUnchangedDisplayNumber(benchmark::State& state) {
    Bed& b = bed();
    if (!b.ok) return state.SkipWithError("no control");
    // Puts the 5 once before the loop, so that even the first timed put changes nothing.
    b.host->Put(kDisplayNumberId, Variant::int16(5), nullptr);
    const Variant five = Variant::int16(5);
    for (auto _ : state) benchmark::DoNotOptimize(b.host->Put(kDisplayNumberId, five, nullptr));
}
BENCHMARK(BM_PutUnchangedDisplayNumber);

void BM_PutChangedDisplayNumber(benchmark::State& state) {
    Bed& b = bed();
    if (!b.ok) return state.SkipWithError("no control");
    const Variant digits[2] = {Variant::int16(5), Variant::int16(6)};
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.host->Put(kDisplayNumberId, digits[k], nullptr));
        // Flips between 0 and 1, so the puts run 5, 6, 5, 6 and each one after the first differs
        // from the one before.
        k ^= 1;
    }
    // No events run inside the loop, so the repaints asked for are still waiting. They are handled
    // here, outside the time and before the next benchmark.
    QCoreApplication::processEvents();
}
BENCHMARK(BM_PutChangedDisplayNumber);

void BM_PutChangedDisplayNumberAndRepaint(benchmark::State& state) {
    Bed& b = bed();
    if (!b.ok) return state.SkipWithError("no control");
    const Variant digits[2] = {Variant::int16(5), Variant::int16(6)};
    // The count runs on from earlier benchmarks, so only the difference belongs to this one.
    const int paintsBefore = Paints(b);
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.host->Put(kDisplayNumberId, digits[k], nullptr));
        // repaint paints at once, where update would queue the work and several requests could
        // merge into one paint.
        b.host->widget()->repaint();
        k ^= 1;
    }
    // Every iteration really painted the surface.
    state.counters["paints/iter"] =
        static_cast<double>(Paints(b) - paintsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PutChangedDisplayNumberAndRepaint);

// One tick of the clock window: six digits put, one of which changes.
void BM_ClockTickOneDigitChanges(benchmark::State& state) {
    Bed& b = bed();
    if (!b.ok) return state.SkipWithError("no control");
    const Variant digits[2] = {Variant::int16(5), Variant::int16(6)};
    int k = 0;
    for (auto _ : state) {
        // One control stands for all six digits. From the second tick on, these five puts repeat
        // the digit it already shows and only the sixth, after the flip, changes it: 6 6 6 6 6 5,
        // then 5 5 5 5 5 6.
        for (int d = 0; d < 5; ++d)
            benchmark::DoNotOptimize(b.host->Put(kDisplayNumberId, digits[k], nullptr));
        k ^= 1;
        benchmark::DoNotOptimize(b.host->Put(kDisplayNumberId, digits[k], nullptr));
        // Runs the repaint that the changed digit asked for, so its cost counts in the tick.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ClockTickOneDigitChanges);

}  // namespace
