// Laying out a track row's name: a short one, a long one, and a megabyte-long one cut with an
// ellipsis should cost about the same, since only what can show is shaped.
#include "platform/text/FontSet.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextMetrics.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The 26-character word is repeated until it covers the requested size and then cut to exactly
// that many bytes: 200 takes eight copies (208 bytes) and drops the last 8. The word is plain
// ASCII, so the cut can't split a character.
std::string nameOf(std::size_t bytes) {
    const std::string word = "Remastered Deluxe Edition ";
    std::string s;
    while (s.size() < bytes) s += word;
    s.resize(bytes);
    return s;
}

void layoutRow(benchmark::State& state, const std::string& name) {
    text::FontSet& fonts = text::FontSet::shared();
    const text::Font& font = *fonts.font("DejaVuSans");
    text::TextLayout::Options options;
    options.overflow = text::Overflow::Ellipsis;
    // Declared outside the loop so the last iteration's count can still be reported once timing
    // ends.
    std::size_t glyphs = 0;
    for (auto _ : state) {
        auto r = text::TextLayout::layout(fonts, font, 27, name, {400, 44}, options);
        glyphs = r.glyphs.size();
        benchmark::DoNotOptimize(r);
    }
    // Reported beside the byte count, so a row shows whether the laid-out glyphs stay few while
    // the name grows.
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.counters["bytes"] = static_cast<double>(name.size());
}

void BM_RowShortName(benchmark::State& state) { layoutRow(state, "Intro.mp3"); }
void BM_RowLongName(benchmark::State& state) { layoutRow(state, nameOf(200)); }
void BM_RowMegabyteName(benchmark::State& state) { layoutRow(state, nameOf(1 << 20)); }
void BM_RowMixedScripts(benchmark::State& state) {
    layoutRow(state, "Track 07 · Пётр Ильич · 戦場のメリークリスマス · موسيقى عربية · संगीत की दुनिया");
}
void BM_MeasureMegabyteName(benchmark::State& state) {
    // Built before the loop, so making the megabyte string isn't timed; the size and width match
    // layoutRow's.
    const std::string name = nameOf(1 << 20);
    for (auto _ : state) benchmark::DoNotOptimize(text::TextMetrics::fit("DejaVuSans", 27, name, 400));
}

BENCHMARK(BM_RowShortName);
BENCHMARK(BM_RowLongName);
BENCHMARK(BM_RowMegabyteName);
BENCHMARK(BM_RowMixedScripts);
BENCHMARK(BM_MeasureMegabyteName);

}  // namespace

BENCHMARK_MAIN();
