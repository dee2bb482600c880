// The batch rule on log lines of the usual mix: about 80 bytes a line, about
// seven in ten starting with a ten-digit Unix time.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tavrolin/batch.h"
#include "tavrolin/settings.h"

namespace {

std::vector<std::string> MakeLogLines(std::size_t count) {
    static constexpr const char* kMessages[] = {
        " INFO  http: GET /api/v1/orders?page=2 200 12ms",
        " WARN  db: slow query on table events took 1543 ms",
        " ERROR auth: token expired for user 4711, refresh refused",
        " DEBUG cache: hit ratio 0.93 over the last 60 s",
    };
    static constexpr const char* kOtherLines[] = {
        "    at com.example.Service.handle(Service.java:118)",
        "Traceback (most recent call last): File \"worker.py\", line 42",
        "---------------------------------------------------------------",
    };
    std::mt19937 rng(20100222);
    std::vector<std::string> lines;
    lines.reserve(count);
    std::uint32_t stamp = 1266822000;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line;
        if (rng() % 10 < 7) {
            stamp += rng() % 5;
            line = std::to_string(stamp) + kMessages[rng() % std::size(kMessages)];
        } else {
            line = kOtherLines[rng() % std::size(kOtherLines)];
        }
        line.resize(80, '.');
        lines.push_back(std::move(line));
    }
    return lines;
}

class VectorSource : public tavrolin::LineSource {
public:
    explicit VectorSource(const std::vector<std::string>& lines) : lines_(lines) {}
    std::size_t Count() const override { return lines_.size(); }
    std::string_view Line(std::size_t index) const override { return lines_[index]; }

private:
    const std::vector<std::string>& lines_;
};

constexpr std::size_t kLines = 10000;

void SetUpSettings() { tavrolin::SetRegionalSettings(tavrolin::IsoRegionalSettings()); }

void BM_HeadToBeijingText(benchmark::State& state) {
    SetUpSettings();
    const auto lines = MakeLogLines(kLines);
    char text[tavrolin::BeijingTextBytes];
    for (auto _ : state)
        for (const auto& line : lines) benchmark::DoNotOptimize(tavrolin::HeadToBeijingText(line, text));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_HeadToBeijingText);

void BM_ConvertLine(benchmark::State& state) {
    SetUpSettings();
    const auto lines = MakeLogLines(kLines);
    std::int64_t bytes = 0;
    for (const auto& line : lines) bytes += static_cast<std::int64_t>(line.size());
    for (auto _ : state)
        for (const auto& line : lines) benchmark::DoNotOptimize(tavrolin::ConvertLine(line));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLines));
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ConvertLine);

void BM_ConvertLines(benchmark::State& state) {
    SetUpSettings();
    const auto lines = MakeLogLines(static_cast<std::size_t>(state.range(0)));
    const VectorSource source(lines);
    std::int64_t bytes = 0;
    for (const auto& line : lines) bytes += static_cast<std::int64_t>(line.size());
    for (auto _ : state) benchmark::DoNotOptimize(tavrolin::ConvertLines(source));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ConvertLines)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
