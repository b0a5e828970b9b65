// Measures how reading JSON scales with the length of one list or one object, the shapes that a peer controls.
// Each case reports its bytes per second and the fitted order of growth.

#include "engine/base/Json.h"

#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace tillwave
{
namespace
{

constexpr std::int64_t SMALLEST = 64 << 10;
constexpr std::int64_t LARGEST = 4 << 20;

/// The text of a list or an object whose items `item` writes, at least `bytes` long.
std::string Text(std::int64_t bytes, char open, char close, const std::function<std::string(int)>& item)
{
    std::string text(1, open);
    for (int index = 0; static_cast<std::int64_t>(text.size()) < bytes; ++index)
        text += (index > 0 ? "," : "") + item(index);
    return text + close;
}

void Parse(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseJson(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}

void EmptyObjects(benchmark::State& state)
{
    Parse(state, Text(state.range(0), '[', ']', [](int) { return "{}"; }));
}

void SmallObjects(benchmark::State& state)
{
    Parse(state,
          Text(state.range(0), '[', ']', [](int index) { return fmt::format(R"({{"id":{},"n":"x"}})", index); }));
}

void Numbers(benchmark::State& state)
{
    Parse(state, Text(state.range(0), '[', ']', [](int index) { return std::to_string(index); }));
}

void Members(benchmark::State& state)
{
    Parse(state, Text(state.range(0), '{', '}', [](int index) { return fmt::format(R"("{}":{{}})", index); }));
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->RangeMultiplier(4)->Range(SMALLEST, LARGEST)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK(EmptyObjects)->Apply(Sizes);
BENCHMARK(SmallObjects)->Apply(Sizes);
BENCHMARK(Numbers)->Apply(Sizes);
BENCHMARK(Members)->Apply(Sizes);

}
}

BENCHMARK_MAIN();
