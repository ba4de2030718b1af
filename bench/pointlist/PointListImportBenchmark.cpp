// The import of an XYZ point list into a new project: reading the lines, one
// measured-point marker per line inside one undoable command, selecting them and
// zooming to them. Each size is imported once into memory the process has not
// used yet, as a first import is: run each size alone (--benchmark_filter) so that
// neither reuses the other's memory, and to see its own peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DG/FileDialog.hpp"
#include "PointListFile.hpp"

namespace fs = std::filesystem;

namespace
{

double PeakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void ImportPointList(benchmark::State& state)
{
    const std::int64_t lines = state.range(0);
    const fs::path work = fs::temp_directory_path() / ("survanto-pointlist-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const std::string path = PointListBench::WritePointList(work, lines);
    auto host = PointListBench::StartedHost(work);
    const double peakBefore = PeakResidentMegabytes();
    for (auto _ : state)
    {
        state.PauseTiming();
        PointListBench::NewProjectWithLibrary(*host);
        DG::QueueOpenAnswer(true, {IO::Location(path)});
        state.ResumeTiming();
        theSurvanto.load()->ImportPointList();
        if (host->model_.selection.size() != static_cast<std::size_t>(lines)) state.SkipWithError("not every line was placed");
    }
    state.SetItemsProcessed(lines * state.iterations());
    state.counters["peak_MB"] = PeakResidentMegabytes();
    state.counters["peak_growth_MB"] = PeakResidentMegabytes() - peakBefore;
    host->Shutdown();
    fs::remove_all(work);
}

}  // namespace

BENCHMARK(ImportPointList)
    ->ArgName("lines")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
