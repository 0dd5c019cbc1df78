// The settings reader on large generated files: the first read of a file of 1 k, 20 k and
// 184 k small sections (54 bytes each: 54 kB, 1.1 MB and 9.9 MB), which parses it, and a
// read of an unchanged file, which should not. The last section is the one read, so a reader
// that searched the sections in order would pay for all of them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/settings/IniStore.h"

namespace {

using tolvane::platform::IniStore;

std::string sectionName(long i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Section-%010ld", i);
    return buf;
}

// A file of n sections of one value each, made once per size and kept for the run; its time
// is set well in the past, so that nothing counts it as just changed.
const std::string& fileOf(long n) {
    // Never destroyed, so that the clean-up at exit can still use them.
    static auto* made = new std::map<long, std::string>;
    static const std::string* dir = [] {
        std::string templ = "/tmp/settings-bench-XXXXXX";
        if (!mkdtemp(templ.data())) std::abort();
        auto* d = new std::string(templ);
        std::atexit([] {
            for (const auto& [count, path] : *made) std::remove(path.c_str());
            std::remove(dir->c_str());
        });
        return d;
    }();
    auto it = made->find(n);
    if (it != made->end()) return it->second;
    const std::string path = *dir + "/settings-" + std::to_string(n) + ".ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (long i = 0; i < n; ++i) {
            const std::string name = sectionName(i);
            out << '[' << name << "]\nName=value of section " << name.substr(8) << "\n";
        }
    }
    const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    utimensat(AT_FDCWD, path.c_str(), old, 0);
    return made->emplace(n, path).first->second;
}

void setBytes(benchmark::State& state, const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    state.counters["bytes"] = static_cast<double>(st.st_size);
}

// A fresh store's first read: the whole file is read and parsed. The last store's teardown is
// left out of the time (the program reads its file once and keeps it), and timed on its own
// below.
void BM_FirstRead(benchmark::State& state) {
    const long n = state.range(0);
    const std::string& path = fileOf(n);
    const std::string last = sectionName(n - 1);
    std::optional<IniStore> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
        store.emplace(path);
        benchmark::DoNotOptimize(store->ReadSetting(last, "NAME", ""));
    }
    setBytes(state, path);
    state.SetComplexityN(n);
}
BENCHMARK(BM_FirstRead)
    ->Arg(1'000)
    ->Arg(20'000)
    ->Arg(184'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The teardown of a store that has read the whole file.
void BM_Teardown(benchmark::State& state) {
    const long n = state.range(0);
    const std::string& path = fileOf(n);
    const std::string last = sectionName(n - 1);
    std::optional<IniStore> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.emplace(path);
        benchmark::DoNotOptimize(store->ReadSetting(last, "NAME", ""));
        state.ResumeTiming();
        store.reset();
    }
}
BENCHMARK(BM_Teardown)->Arg(1'000)->Arg(20'000)->Arg(184'000)->Unit(benchmark::kMillisecond);

// A read of a file that has not changed since the last one.
void BM_ReadUnchanged(benchmark::State& state) {
    const long n = state.range(0);
    const std::string& path = fileOf(n);
    const std::string last = sectionName(n - 1);
    IniStore store(path);
    store.ReadSetting(last, "Name", "");
    for (auto _ : state) benchmark::DoNotOptimize(store.ReadSetting(last, "NAME", ""));
    setBytes(state, path);
}
BENCHMARK(BM_ReadUnchanged)->Arg(1'000)->Arg(20'000)->Arg(184'000)->Unit(benchmark::kMicrosecond);

}  // namespace
