// The rich-text projection of a 64 KB chat-like text (a tag every few characters) against the
// standard library's regular-expression iterator over the same five tag patterns, measured in
// the same iterations; "vs_regex" below 1 means the whole projection (blanks, the plain tag scan,
// pairing and mapping) costs less than finding the tags with the expressions alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "host/ui/text/TextStringProjection.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ChatText(size_t bytes) {
    const char* pieces[] = {"hi <b>all</b> ", "<color=#ff0000>red</color> ", "ok ",
                            "<i>x</i>",       "<size=20>big</size>\n",       "so <b>bold",
                            "</b> and\t"};
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) {
        text += pieces[i % (sizeof pieces / sizeof pieces[0])];
    }
    text.resize(bytes);
    return text;
}

void BM_ProjectionVsRegex(benchmark::State& state) {
    const std::string text = ChatText(64 * 1024);
    std::vector<std::regex> patterns;
    for (const char* name : {"b", "i", "size", "color", "material"}) {
        patterns.emplace_back(std::string("</*") + name + "[^>]*>");
    }
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto projection = TextStringProjection::GetTextStringProjection(text);
        benchmark::DoNotOptimize(projection.data());
        const auto t1 = Clock::now();
        size_t matches = 0;
        for (const std::regex& pattern : patterns) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
                 it != std::sregex_iterator(); ++it) {
                matches += static_cast<size_t>(it->length());
            }
        }
        benchmark::DoNotOptimize(matches);
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["vs_regex"] = theirs > 0.0 ? ours / theirs : 0.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ProjectionVsRegex)->Unit(benchmark::kMillisecond);

}  // namespace
