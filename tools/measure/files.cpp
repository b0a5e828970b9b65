// Measures what a kept file's replacement costs now that it reaches the disk before it returns, against the same
// write and rename left to the kernel's own time. Run it in a folder on the disk that the game keeps its files on:
// the first argument, or the working folder.

#include "engine/base/Files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tillwave
{
namespace
{

std::filesystem::path folder = ".";

std::filesystem::path Target()
{
    return folder / "tillwave-measure-files.json";
}

void Replace(benchmark::State& state)
{
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state)
        Files::Replace(Target(), bytes);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

/// What a replacement did before: the same bytes and rename, with no flush.
void WriteAndRename(benchmark::State& state)
{
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
    const std::filesystem::path temporary = Target().string() + ".tmp";
    for (auto _ : state)
    {
        std::ofstream(temporary, std::ios::binary | std::ios::trunc) << bytes;
        std::filesystem::rename(temporary, Target());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Replace)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteAndRename)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        tillwave::folder = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(tillwave::Target());
}
