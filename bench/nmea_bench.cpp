// Decoding speed of the receiver control: all the real captures, over and over.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gps/GpsReceiver.h"
#include "gps/NmeaDecoder.h"
#include "gps/NmeaInterpreter.h"
#include "gps/NmeaSplitter.h"
#include "platform/loop/VirtualLoop.h"
#include "platform/serial/ScriptedSerialPorts.h"

using namespace tolvane;

namespace {

// The captures, concatenated ($TOLVANE_TESTDATA_DIR/nmea, or the repository's testdata/nmea;
// the build names its folder, since a compiler cache may give __FILE__ as a relative path).
const std::string& captures() {
    // Read on the first call and kept, so the file reading is done once and the returned reference
    // stays good.
    static const std::string all = [] {
        namespace fs = std::filesystem;
        const char* env = std::getenv("TOLVANE_TESTDATA_DIR");
        const fs::path dir =
            env ? fs::path(env) / "nmea" : fs::path(TOLVANE_BENCH_TESTDATA_DIR) / "nmea";
        std::vector<fs::path> files;
        // Only this folder is searched, not those below it, and the extension must be exactly
        // .log.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".log") files.push_back(e.path());
        // A directory is listed in no fixed order; sorting gives the same byte sequence on every
        // run.
        std::sort(files.begin(), files.end());
        std::string text;
        for (const auto& f : files) {
            // Binary, so that the line ends reach the splitter as they were captured.
            std::ifstream in(f, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            text += s.str();
        }
        // With no bytes the benchmarks would time empty loops and report nothing useful, so the
        // run stops here.
        if (text.empty()) std::abort();
        return text;
    }();
    return all;
}

// Splitter and decoder, as the control runs them for each read of the port.
void BM_SplitAndDecode(benchmark::State& state) {
    const std::string& bytes = captures();
    double sum = 0;
    // One splitter serves the whole run. An NMEA sentence can be 82 characters long, so 64-byte
    // pieces cut through sentences, and the rest of a cut sentence has to reach the same splitter.
    gps::NmeaSplitter splitter([&](std::string_view s) {
        gps::NmeaFields f;
        f.split(s);
        // Each known type is decoded into its own record, and a field or two goes into the sum.
        // The sum means nothing in itself; it keeps the decoded values in use so that the compiler
        // cannot drop the work.
        switch (f.type()) {
            case gps::NmeaType::GGA: {
                gps::GgaRecord r;
                gps::decode(f, r);
                sum += r.lat + r.altitude;
                break;
            }
            case gps::NmeaType::RMC: {
                gps::RmcRecord r;
                gps::decode(f, r);
                sum += r.lon + r.speed;
                break;
            }
            case gps::NmeaType::GLL: {
                gps::GllRecord r;
                gps::decode(f, r);
                sum += r.lat;
                break;
            }
            case gps::NmeaType::GSA: {
                gps::GsaRecord r;
                gps::decode(f, r);
                sum += r.pdop;
                break;
            }
            case gps::NmeaType::GSV: {
                gps::GsvRecord r;
                gps::decode(f, r);
                sum += r.inView;
                break;
            }
            case gps::NmeaType::VTG: {
                gps::VtgRecord r;
                gps::decode(f, r);
                sum += r.kmh;
                break;
            }
            case gps::NmeaType::ZDA: {
                gps::ZdaRecord r;
                gps::decode(f, r);
                sum += r.year;
                break;
            }
            // These sentences are still split into fields, and their bytes count in the rate, but
            // nothing is decoded.
            case gps::NmeaType::Other:
                break;
        }
    });
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // substr cuts the last piece short: 100 bytes in pieces of 64 are fed as 64 and 36.
        for (std::size_t at = 0; at < bytes.size(); at += chunk)
            splitter.feed(std::string_view(bytes).substr(at, chunk));
        benchmark::DoNotOptimize(sum);
    }
    // Every pass goes through the whole text whatever the piece size, so the rates for 64 and 4096
    // compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SplitAndDecode)->Arg(64)->Arg(4096);

// The whole control: every event raised to a handler, positions converted to UTM.
void BM_ReceiverControl(benchmark::State& state) {
    // The loop and the ports are declared before the receiver that is given them, so they are
    // destroyed after it.
    platform::VirtualLoop loop;
    platform::ScriptedSerialPorts ports(loop);
    gps::GpsReceiver rx(ports, loop);
    std::size_t seen = 0;
    rx.SentenceReceived = [&](const std::string& s) { seen += s.size(); };
    // The generic parameter pack takes the event's remaining arguments unused, so the handler adds
    // next to nothing to the time.
    rx.GGAData = [&](const std::string& t, auto&&...) { seen += t.size(); };
    rx.RMCData = [&](const std::string& t, auto&&...) { seen += t.size(); };
    rx.GSAData = [&](const std::string& m, auto&&...) { seen += m.size(); };
    rx.GSVData = [&](std::int16_t n, auto&&...) { seen += n; };
    // The comparison adds 0 or 1.
    rx.PositionConverted = [&](double, double, double x, double, auto&&...) { seen += x > 0; };
    rx.ErrorMessage = [&](std::int16_t c, const std::string&) { seen += c; };
    // A copy of its own, so the call below cannot touch the text that the other benchmarks share.
    std::string bytes = captures();
    for (auto _ : state) {
        // The whole text goes in as one call; no port is opened. The receiver lives on from pass
        // to pass, and so does whatever state it keeps.
        rx.ProcessSentence(bytes);
        benchmark::DoNotOptimize(seen);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReceiverControl);

// The NMEA decoder class, line by line.
void BM_NmeaInterpreter(benchmark::State& state) {
    // The lines are cut before the timing, so the loop measures Parse and its events but no
    // splitting.
    std::vector<std::string> lines;
    std::istringstream in(captures());
    for (std::string line; std::getline(in, line);) {
        // getline removes the line feed only, so a CR LF ending would leave the carriage return in
        // the sentence. Blank lines are kept and parsed as empty text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    gps::NmeaInterpreter n;
    double sum = 0;
    n.HDOP = [&](double v) { sum += v; };
    n.Position = [&](const std::string& a, const std::string&) { sum += a.size(); };
    for (auto _ : state) {
        for (const std::string& l : lines) {
            // Captures may hold lines that Parse refuses by throwing. The catch lets the run go on
            // to the next line, and the cost of the throw is part of the measured time.
            try {
                n.Parse(l);
            } catch (const gps::NmeaInterpreterError&) {
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts the full captures, line ends included, so that the rate has the same base as the
    // other two benchmarks.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * captures().size()));
}
BENCHMARK(BM_NmeaInterpreter);

}  // namespace
