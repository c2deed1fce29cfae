#include "platform/storage/PrefsStore.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A store in a fresh temp folder, removed afterwards.
struct TempStore {
    testing_support::TempFolder folder{"bench_storage"};
    std::unique_ptr<storage::PrefsStore> store;

    TempStore() {
        store = storage::PrefsStore::open(folder.path());
        if (!store->persistent()) throw std::runtime_error("the store fell back to memory");
    }
};

// 100 KB of text shaped like a saved replay or track layout; each seed differs throughout.
std::string jsonLikeText(int seed) {
    std::string text = "{\"seed\":" + std::to_string(seed) + ",\"laps\":[";
    for (int i = 0; text.size() < 100 * 1024 - 64; ++i) {
        if (i) text += ',';
        text += "{\"lap\":" + std::to_string(i) + ",\"time_ms\":" + std::to_string(61234 + i * 17 + seed * 7) +
                ",\"drift\":{\"angle\":" + std::to_string((i + seed) % 90) + ".5,\"combo\":\"x" +
                std::to_string((i + seed) % 7) + "\"}}";
    }
    text += "]}";
    text.resize(100 * 1024, ' ');
    return text;
}

void BM_SetIntFile(benchmark::State& state) {
    TempStore t;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(t.store->setInt("volume", i++));
}
BENCHMARK(BM_SetIntFile);

void BM_GetIntFile(benchmark::State& state) {
    TempStore t;
    t.store->setInt("volume", 80);
    for (auto _ : state) benchmark::DoNotOptimize(t.store->getInt("volume"));
}
BENCHMARK(BM_GetIntFile);

// Alternates two texts: SQLite skips rewriting pages whose bytes did not change, so writing the
// same value again would measure almost nothing.
void BM_SetString100KFile(benchmark::State& state) {
    TempStore t;
    const std::string texts[2] = {jsonLikeText(0), jsonLikeText(1)};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(t.store->setString("replay", texts[i++ & 1]));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texts[0].size()));
}
BENCHMARK(BM_SetString100KFile);

}  // namespace

BENCHMARK_MAIN();
