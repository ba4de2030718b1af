// Orthophoto jobs of 4 and of 16 tiles of 4096 x 4096 pixels, JPEG or PNG,
// placed into a floor plan, against reading the same files alone. The tiles are
// made once, before any timing. Each round applies the job and reads its tiles
// alone, the two in turn first, and the medians of the rounds are reported: wall
// time and processor time (user and system) of both, and the apply as a multiple
// of the reading (x_decode by the wall clock, x_decode_cpu by processor time,
// which a neighbour's burst on a shared machine moves least). After the run the
// multiples of every job are printed side by side, also those of the rounds in
// which the apply went first, right after the previous pictures were dropped, and
// of those in which it came after the reading: a virtual machine that hands free
// memory back to its host gives pages freed seconds ago back slowly, and the
// pictures the host keeps all need fresh pages. The apply's memory beyond the
// pictures the host keeps is reported twice: as the high-water mark of
// everything allocated through operator new, and as the growth of the resident
// set, which also sees the decoders' own allocations.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "../support/CountedHeap.hpp"
#include "API/AddOnInterface.hpp"
#include "GX/ImageBase.hpp"
#include "Host.hpp"
#include "ImageFiles.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/Survanto.hpp"
#include "palettes/VaroImportPalette.hpp"

extern "C" GSErrCode GetExportedFuncAddrs(std::int32_t, API_ExportedFuncs*);
extern "C" GSErrCode SetImportedFuncAddrs(std::int32_t, const HostServiceTable*);

namespace
{

constexpr std::int32_t Side = 4096;
constexpr double MegapixelsPerTile = Side * double(Side) / 1e6;
constexpr double MiB = 1024.0 * 1024.0;
constexpr int FewTiles = 4;
constexpr int MostTiles = 16;

enum Format
{
    Jpeg = 0,
    Png = 1
};

// Smooth colour ramps with a grid and the tile's own tint: photographs compress
// about as well.
Bytes TilePixels(int tile)
{
    Bytes bgra(std::size_t(Side) * Side * 4);
    for (std::int32_t y = 0; y < Side; ++y)
    {
        for (std::int32_t x = 0; x < Side; ++x)
        {
            std::uint8_t* p = bgra.data() + (std::size_t(y) * Side + std::size_t(x)) * 4;
            const bool grid = x % 256 < 3 || y % 256 < 3;
            p[0] = grid ? 20 : static_cast<std::uint8_t>(x / 16);
            p[1] = grid ? 20 : static_cast<std::uint8_t>(y / 16);
            p[2] = static_cast<std::uint8_t>(tile * 37 + (x ^ y) % 64);
            p[3] = 255;
        }
    }
    return bgra;
}

// A folder of the run's own, removed after it: a run beside it writes its tiles elsewhere.
const std::filesystem::path& TileFolder()
{
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("survanto-orthophoto-bench-" + std::to_string(getpid()));
    return folder;
}

// The tiles of one format, made once.
const std::vector<std::string>& TileFiles(Format format)
{
    static std::map<Format, std::vector<std::string>> made;
    std::vector<std::string>& files = made[format];
    if (!files.empty()) return files;
    std::filesystem::create_directories(TileFolder());
    for (int tile = 0; tile < MostTiles; ++tile)
    {
        const std::string path = (TileFolder() / ("tile" + std::to_string(tile) + (format == Jpeg ? ".jpg" : ".png"))).string();
        const Bytes pixels = TilePixels(tile);
        const Bytes file = format == Jpeg ? MakeJpeg(Side, Side, pixels, 90) : MakePng(Side, Side, pixels);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        files.push_back(path);
    }
    return files;
}

// A flat job in the floor plan: tile k covers 4 m x 4 m in a row along x.
OrtophotoData Job(Format format, int tiles)
{
    OrtophotoData job;
    job.jobName = GS::UniString("Bench");
    job.execute = true;
    const std::vector<std::string>& files = TileFiles(format);
    for (int k = 0; k < tiles; ++k)
    {
        OrtophotoDataPart tile;
        tile.imagePath = GS::UniString(files[static_cast<std::size_t>(k)]);
        const double x = 4.0 * k;
        tile.leftBottom = {x, 0, 0};
        tile.rightBottom = {x + 4, 0, 0};
        tile.leftUpper = {x, 4, 0};
        tile.rightUpper = {x + 4, 4, 0};
        job.tiles.Add(tile);
    }
    return job;
}

void SetRates(benchmark::State& state, int tiles)
{
    state.counters["s_per_tile"] =
        benchmark::Counter(tiles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["MP_per_s"] = benchmark::Counter(tiles * MegapixelsPerTile, benchmark::Counter::kIsIterationInvariantRate);
}

// Reads the job's tiles alone; false when one cannot be read.
bool DecodeTiles(const std::vector<std::string>& files, int tiles)
{
    for (int k = 0; k < tiles; ++k)
    {
        GSPixMapHandle pixMap = nullptr;
        if (!GX::ImageBase::ReadFile(IO::Location(files[static_cast<std::size_t>(k)]), pixMap, GSPixMapPixelType32)) return false;
        GXDeleteGSPixMap(pixMap);
    }
    return true;
}

void BM_DecodeAlone(benchmark::State& state)
{
    const auto format = static_cast<Format>(state.range(0));
    const int tiles = static_cast<int>(state.range(1));
    const std::vector<std::string>& files = TileFiles(format);
    for (auto _ : state)
        if (!DecodeTiles(files, tiles)) state.SkipWithError("a tile could not be read");
    SetRates(state, tiles);
}

// One measured stretch: the wall clock and the process's processor time (user
// and system, all threads). On a shared machine the wall clock says more about
// the neighbours than about the work; the processor time still counts the page
// faults the work causes.
struct Clocks
{
    double wall = 0.0;
    double cpu = 0.0;
};

Clocks Now()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    timespec wall {};
    clock_gettime(CLOCK_MONOTONIC, &wall);
    return {double(wall.tv_sec) + double(wall.tv_nsec) * 1e-9, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

Clocks Since(const Clocks& start)
{
    const Clocks now = Now();
    return {now.wall - start.wall, now.cpu - start.cpu};
}

// The resident set and its high-water mark, in bytes; writing 5 to clear_refs
// lowers the mark to what is resident now.
std::int64_t StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::strlen(field)) * 1024;
    return 0;
}

bool ResetPeakResident() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

std::int64_t PictureBytesKept(const SimHost::ProjectModel& model)
{
    std::int64_t bytes = 0;
    for (const SimHost::StoredElement& element : model.content.elements)
        bytes += static_cast<std::int64_t>(element.memo.pictureData.size());
    for (const SimHost::UndoStep& step : model.undoSteps)
        for (const SimHost::StoredElement* element : step.Elements())
            bytes += static_cast<std::int64_t>(element->memo.pictureData.size());
    return bytes;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// What one round measured of the apply and of reading the tiles alone.
struct Rounds
{
    std::vector<double> applyWall, applyCpu, decodeWall, decodeCpu, wallMultiple, cpuMultiple;
    std::vector<double> cpuMultipleApplyFirst, cpuMultipleDecodeFirst;

    void Add(const Clocks& apply, const Clocks& decode, bool applyFirst)
    {
        applyWall.push_back(apply.wall);
        applyCpu.push_back(apply.cpu);
        decodeWall.push_back(decode.wall);
        decodeCpu.push_back(decode.cpu);
        if (decode.wall > 0.0) wallMultiple.push_back(apply.wall / decode.wall);
        if (decode.cpu <= 0.0) return;
        cpuMultiple.push_back(apply.cpu / decode.cpu);
        (applyFirst ? cpuMultipleApplyFirst : cpuMultipleDecodeFirst).push_back(apply.cpu / decode.cpu);
    }
};

// The multiples of one job, kept for the table printed after the run.
struct Multiple
{
    Format format;
    int tiles;
    double wall;
    double cpu;
    double cpuApplyFirst;
    double cpuDecodeFirst;
};

std::vector<Multiple>& Multiples()
{
    static std::vector<Multiple> multiples;
    return multiples;
}

void PrintMultiples()
{
    std::printf("\nplacing / decoding alone (medians of the rounds)\n%-6s %6s %8s %8s %16s %17s\n", "format", "tiles", "wall",
                "cpu", "cpu apply first", "cpu decode first");
    for (const Multiple& m : Multiples())
        std::printf("%-6s %6d %8.2f %8.2f %16.2f %17.2f\n", m.format == Jpeg ? "JPEG" : "PNG", m.tiles, m.wall, m.cpu,
                    m.cpuApplyFirst, m.cpuDecodeFirst);
}

void BM_Apply(benchmark::State& state)
{
    const auto format = static_cast<Format>(state.range(0));
    const int tiles = static_cast<int>(state.range(1));
    const OrtophotoData job = Job(format, tiles);
    const std::string work = (TileFolder() / "host").string();
    SimHost::Host::Options options;
    options.workFolder = work;
    SimHost::Host host(options);
    host.LoadStatic({GetExportedFuncAddrs, SetImportedFuncAddrs});
    host.Start();
    VaroImportPalette& palette = theSurvanto.load()->importPalette;
    double allocatedMiB = 0.0, residentMiB = 0.0;
    Rounds rounds;
    bool applyFirst = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        host.NewProject();
        palette.importData.jobs.Clear();
        palette.importData.jobs.Add(job);
        // Each goes first in every other round, so that neither always finds the other's freed memory.
        Clocks decoded {};
        const auto decode = [&] {
            const Clocks start = Now();
            if (!DecodeTiles(TileFiles(format), tiles)) state.SkipWithError("a tile could not be read");
            decoded = Since(start);
        };
        if (!applyFirst) decode();
        const std::int64_t baseline = CountedHeap::LiveBytes();
        CountedHeap::ResetPeak();
        const std::int64_t residentBefore = StatusBytes("VmRSS:");
        const bool peakReset = ResetPeakResident();
        state.ResumeTiming();
        const Clocks start = Now();
        palette.Apply(VaroImportPalette::AllJobs);
        const Clocks applied = Since(start);
        state.PauseTiming();
        const std::int64_t kept = PictureBytesKept(host.model_);
        allocatedMiB = std::max(allocatedMiB, (CountedHeap::PeakBytes() - baseline - kept) / MiB);
        if (peakReset) residentMiB = std::max(residentMiB, (StatusBytes("VmHWM:") - residentBefore - kept) / MiB);
        if (applyFirst) decode();
        rounds.Add(applied, decoded, applyFirst);
        applyFirst = !applyFirst;
        if (palette.importData.jobs[0].placedPictures.GetSize() != static_cast<std::uint32_t>(tiles))
            state.SkipWithError("not every tile was placed");
        state.ResumeTiming();
    }
    SetRates(state, tiles);
    constexpr double Ms = 1e3;
    state.counters["apply_ms"] = Median(rounds.applyWall) * Ms;
    state.counters["apply_cpu_ms"] = Median(rounds.applyCpu) * Ms;
    state.counters["decode_ms"] = Median(rounds.decodeWall) * Ms;
    state.counters["decode_cpu_ms"] = Median(rounds.decodeCpu) * Ms;
    state.counters["x_decode"] = Median(rounds.wallMultiple);
    state.counters["x_decode_cpu"] = Median(rounds.cpuMultiple);
    Multiples().push_back({format, tiles, Median(rounds.wallMultiple), Median(rounds.cpuMultiple),
                           Median(rounds.cpuMultipleApplyFirst), Median(rounds.cpuMultipleDecodeFirst)});
    state.counters["peak_alloc_beyond_kept_MiB"] = allocatedMiB;
    state.counters["peak_rss_beyond_kept_MiB"] = residentMiB;
    state.counters["tile_pixels_MiB"] = Side * double(Side) * 4 / MiB;
    host.Shutdown();
}

}  // namespace

BENCHMARK(BM_DecodeAlone)->ArgsProduct({{Jpeg, Png}, {FewTiles, MostTiles}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Apply)->ArgsProduct({{Jpeg, Png}, {FewTiles, MostTiles}})->Unit(benchmark::kMillisecond)->Iterations(11);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintMultiples();
    std::error_code ignored;
    std::filesystem::remove_all(TileFolder(), ignored);
    return 0;
}
