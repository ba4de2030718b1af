// The E57 import and the plain read against the floor, side by side in one run:
//   floor    the file copied from the page cache in large reads, every page's CRC-32C checked
//   read     the reader over every field of the scan, in large blocks, every checksum tested
//   import   the import command in a simulated host: the part, its point files, the object
//   output   the import's point files alone: files of the sizes the import wrote, each on
//            its own thread in blocks of 256 KB through the host's file channel, written
//            aside, synced and put over the last round's as the import writes them. The
//            import reads the scan and writes these, so it cannot take less than
//            read + output.
// The floor and the read alone come once more, in more rounds.
// Two files at 1 M and 10 M points: "colour" (double coordinates, 8-bit colours) and
// "scaled" (20-bit scaled-integer coordinates, 8-bit colours), both with a pose and
// thinning by distance. Each round runs the four once, in turn; the counters are the
// medians over the rounds and their ratios, in wall time and in CPU time over all the
// process's threads (the *_cpu_ms counters): on a busy machine the wall time of work
// spread over many threads grows with the CPU it takes. Run one case alone
// (--benchmark_filter) to see its own peak memory.
// The first import in a host process matters most to a user: each round also runs
// the read, the import and the output once more, each as the first of a fresh
// process (the first_* counters); first_import_peak_MB is that process's peak.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchFolder.hpp"
#include "E57TestWriter.hpp"
#include "IO/File.hpp"
#include "ImportHost.hpp"
#include "e57/CompressedVectorNode.hpp"
#include "e57/Crc32c.hpp"
#include "e57/ImageFile.hpp"

namespace fs = std::filesystem;

namespace
{

enum class FileKind
{
    Colour,
    Scaled
};

const fs::path& BenchFolder() { return BenchFolderNamed("survanto-e57-ratio-bench"); }

std::vector<e57test::FieldLayout> Fields(FileKind kind)
{
    using e57test::FieldKind;
    const std::array<e57test::FieldLayout, 3> colours {e57test::FieldLayout {"colorRed", FieldKind::Integer, 0, 255},
                                                       e57test::FieldLayout {"colorGreen", FieldKind::Integer, 0, 255},
                                                       e57test::FieldLayout {"colorBlue", FieldKind::Integer, 0, 255}};
    std::vector<e57test::FieldLayout> fields;
    for (const char* axis : {"cartesianX", "cartesianY", "cartesianZ"})
    {
        if (kind == FileKind::Colour)
            fields.push_back({axis, FieldKind::Double});
        else
            fields.push_back({axis, FieldKind::ScaledInteger, -500'000, 500'000, 0.00004, 0.0});
    }
    fields.insert(fields.end(), colours.begin(), colours.end());
    return fields;
}

// A scan on a 1000 x 1000 grid, 20 m wide, with its scanner in the middle.
const std::string& GeneratedScan(FileKind kind, std::uint64_t points)
{
    static std::map<std::pair<FileKind, std::uint64_t>, std::string> written;
    std::string& path = written[{kind, points}];
    if (!path.empty()) return path;
    e57test::ScanLayout scan;
    scan.name = "benchmark";
    scan.fields = Fields(kind);
    scan.recordCount = points;
    scan.pose = e57test::Pose {std::array<double, 4> {0.9238795325, 0, 0, 0.3826834324}, std::array<double, 3> {100, 200, 3}};
    const bool scaled = kind == FileKind::Scaled;
    scan.source = [scaled](std::uint64_t r, e57test::FieldValue* v) {
        const double place[3] = {double(r % 1000) * 0.02 - 10, double(r / 1000 % 1000) * 0.02 - 10, double(r % 7919) * 1e-3};
        for (int axis = 0; axis < 3; ++axis)
        {
            if (scaled)
                v[axis].integer = std::int64_t(std::llround(place[axis] / 0.00004));
            else
                v[axis].real = place[axis];
        }
        v[3].integer = std::int64_t(r % 256);
        v[4].integer = std::int64_t(r / 256 % 256);
        v[5].integer = std::int64_t(r * 7 % 256);
    };
    e57test::E57TestWriter writer;
    writer.addScan(scan);
    path = (BenchFolder() / ((scaled ? "scaled-" : "colour-") + std::to_string(points) + ".e57")).string();
    writer.write(path);
    return path;
}

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double Seconds(const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) * 1e-6; }

// User and system time of every thread of the process, those that ended included.
double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

struct Times
{
    std::vector<double> wall;
    std::vector<double> cpu;
};

template <typename Work>
void Timed(Times& times, Work work)
{
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    times.wall.push_back(Seconds(std::chrono::steady_clock::now() - start));
    times.cpu.push_back(ProcessCpuSeconds() - cpuStart);
}

// The file from the page cache in reads of 1 MiB, every page's checksum compared,
// computed as the reader computes it: the pages of a read together, by the fastest
// check the processor allows. One buffer for every round, so that the floor does not
// depend on what the process did with its memory before.
bool CopyAndCheck(const std::string& path)
{
    constexpr std::size_t Page = 1024, Pages = 1024;
    static std::vector<unsigned char> bytes(Page * Pages);
    std::array<const unsigned char*, Pages> pages {};
    std::array<std::uint32_t, Pages> computed {};
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    bool sound = true;
    for (;;)
    {
        const ssize_t got = ::read(descriptor, bytes.data(), bytes.size());
        if (got <= 0) break;
        const std::size_t count = std::size_t(got) / Page;
        for (std::size_t i = 0; i < count; ++i) pages[i] = bytes.data() + i * Page;
        e57::Crc32c::computeEach(pages.data(), count, 1020, computed.data());
        for (std::size_t i = 0; i < count; ++i)
        {
            const unsigned char* page = pages[i];
            const std::uint32_t stored = (std::uint32_t {page[1020]} << 24) | (std::uint32_t {page[1021]} << 16) |
                                         (std::uint32_t {page[1022]} << 8) | std::uint32_t {page[1023]};
            sound &= computed[i] == stored;
        }
    }
    ::close(descriptor);
    return sound;
}

// Every field of the scan in blocks of 10,000, as e57dump would read it.
double ReadEveryField(const std::string& path)
{
    constexpr std::size_t Block = 10'000;
    std::vector<double> x(Block), y(Block), z(Block);
    std::vector<std::int64_t> red(Block), green(Block), blue(Block);
    e57::ImageFile file(path, "r", e57::ImageFile::kChecksumAll);
    const e57::CompressedVectorNode points(file.root().get("/data3D/0/points"));
    auto reader = points.reader({{file, "cartesianX", x.data(), Block, true, true},
                                 {file, "cartesianY", y.data(), Block, true, true},
                                 {file, "cartesianZ", z.data(), Block, true, true},
                                 {file, "colorRed", red.data(), Block, true, true},
                                 {file, "colorGreen", green.data(), Block, true, true},
                                 {file, "colorBlue", blue.data(), Block, true, true}});
    double checksum = 0;
    while (const std::size_t count = reader.read()) checksum += x[count - 1] + z[0] + double(red[0] + blue[count - 1]);
    reader.close();
    file.close();
    return checksum;
}

// The sizes of the point files that the import of the scan wrote into the host's
// folders, where the other scans' files lie too: they are named after the scan.
std::vector<std::uintmax_t> PointFileSizes(const fs::path& host, const std::string& scan)
{
    const std::string prefix = fs::path(scan).stem().string() + "_data";
    std::vector<std::uintmax_t> sizes;
    for (const auto& entry : fs::recursive_directory_iterator(host))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".gspc" && name.rfind(prefix, 0) == 0)
            sizes.push_back(entry.file_size());
    }
    return sizes;
}

// Writes a file of that size through the host's file channel, as the import writes
// its point files, in blocks of 256 KB: beside its place, flushed as it grows, synced
// and put in place over the one there.
bool WriteInPlace(const fs::path& path, std::uintmax_t size)
{
    static const std::vector<char> block(256 * 1024, 'p');
    IO::File file(IO::Location(path.string()), IO::File::Create);
    if (file.Open(IO::File::WriteMode) != 0) return false;
    bool written = true;
    for (std::uintmax_t left = size; written && left > 0;)
    {
        const auto n = std::min<std::uintmax_t>(left, block.size());
        written = file.WriteBin(block.data(), n) == 0;
        left -= n;
    }
    return file.Close() == 0 && written;
}

bool WriteOutput(const fs::path& folder, const std::vector<std::uintmax_t>& sizes)
{
    std::vector<char> written(sizes.size(), 0);
    std::vector<std::thread> writers;
    for (std::size_t file = 0; file < sizes.size(); ++file)
    {
        const fs::path path = folder / ("level-" + std::to_string(file));
        writers.emplace_back([&, file, path] { written[file] = WriteInPlace(path, sizes[file]); });
    }
    for (auto& writer : writers) writer.join();
    return std::all_of(written.begin(), written.end(), [](char done) { return done != 0; });
}

double PeakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One run in a process of its own, started from this program: its wall and CPU time
// and the process's peak memory.
struct FreshRun
{
    double wall = 0;
    double cpu = 0;
    double peakMegabytes = 0;
    bool done = false;
};

// "read PATH", "import PATH" or "output SIZE..."; the run's figures on one line.
int RunFresh(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2) return 2;
    const std::string& what = arguments[0];
    Times times;
    bool done = true;
    if (what == "read")
    {
        Timed(times, [&] { benchmark::DoNotOptimize(ReadEveryField(arguments[1])); });
    }
    else if (what == "import")
    {
        ImportHost host(BenchFolder() / "host");
        Timed(times, [&] { done = host.Import(arguments[1]); });
    }
    else if (what == "output")
    {
        std::vector<std::uintmax_t> sizes;
        for (std::size_t i = 1; i < arguments.size(); ++i) sizes.push_back(std::stoull(arguments[i]));
        const fs::path folder = BenchFolder() / "output";
        fs::create_directories(folder);
        Timed(times, [&] { done = WriteOutput(folder, sizes); });
    }
    else
    {
        return 2;
    }
    std::printf("%.6f %.6f %.3f\n", times.wall.back(), times.cpu.back(), PeakResidentMegabytes());
    return done ? 0 : 1;
}

FreshRun InFreshProcess(const std::string& arguments)
{
    FreshRun run;
    const std::string command = fs::read_symlink("/proc/self/exe").string() + " --fresh " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    const int read = std::fscanf(pipe, "%lf %lf %lf", &run.wall, &run.cpu, &run.peakMegabytes);
    run.done = ::pclose(pipe) == 0 && read == 3;
    return run;
}

std::string SizesArgument(const std::vector<std::uintmax_t>& sizes)
{
    std::ostringstream text;
    for (const std::uintmax_t size : sizes) text << ' ' << size;
    return text.str();
}

void ImportAgainstRead(benchmark::State& state)
{
    const auto kind = static_cast<FileKind>(state.range(0));
    const auto points = static_cast<std::uint64_t>(state.range(1));
    const std::string& path = GeneratedScan(kind, points);
    ImportHost host(BenchFolder() / "host");
    const fs::path outputFolder = BenchFolder() / "output";
    fs::create_directories(outputFolder);
    std::vector<std::uintmax_t> outputSizes;
    Times floor, read, import, output, freshRead, freshImport, freshOutput;
    std::vector<double> firstImportPeak;
    double checksum = 0;
    for (auto _ : state)
    {
        bool sound = true;
        Timed(floor, [&] { sound = CopyAndCheck(path); });
        Timed(read, [&] { checksum += ReadEveryField(path); });
        bool made = false;
        Timed(import, [&] { made = host.Import(path); });
        state.SetIterationTime(import.wall.back());
        if (outputSizes.empty()) outputSizes = PointFileSizes(BenchFolder() / "host", path);
        bool wrote = false;
        Timed(output, [&] { wrote = WriteOutput(outputFolder, outputSizes); });
        if (!sound || !made) state.SkipWithError("the file did not check or no cloud was made");
        if (outputSizes.empty() || !wrote) state.SkipWithError("the point files' sizes were not found or not written again");
        const FreshRun runs[] = {InFreshProcess("read " + path), InFreshProcess("import " + path),
                                 InFreshProcess("output" + SizesArgument(outputSizes))};
        Times* const kept[] = {&freshRead, &freshImport, &freshOutput};
        for (std::size_t i = 0; i < 3; ++i)
        {
            kept[i]->wall.push_back(runs[i].wall);
            kept[i]->cpu.push_back(runs[i].cpu);
        }
        firstImportPeak.push_back(runs[1].peakMegabytes);
        if (!runs[0].done || !runs[1].done || !runs[2].done) state.SkipWithError("a run in a fresh process failed");
    }
    benchmark::DoNotOptimize(checksum);
    if (import.wall.empty()) return;
    const double floorTime = Median(floor.wall), readTime = Median(read.wall), importTime = Median(import.wall);
    const double outputTime = Median(output.wall);
    state.counters["floor_ms"] = floorTime * 1e3;
    state.counters["read_ms"] = readTime * 1e3;
    state.counters["import_ms"] = importTime * 1e3;
    state.counters["output_ms"] = outputTime * 1e3;
    state.counters["read/floor"] = readTime / floorTime;
    state.counters["import/read"] = importTime / readTime;
    state.counters["output/read"] = outputTime / readTime;
    state.counters["import/(read+output)"] = importTime / (readTime + outputTime);
    const double floorCpu = Median(floor.cpu), readCpu = Median(read.cpu), importCpu = Median(import.cpu);
    const double outputCpu = Median(output.cpu);
    state.counters["floor_cpu_ms"] = floorCpu * 1e3;
    state.counters["read_cpu_ms"] = readCpu * 1e3;
    state.counters["import_cpu_ms"] = importCpu * 1e3;
    state.counters["output_cpu_ms"] = outputCpu * 1e3;
    state.counters["import_cpu/(read_cpu+output_cpu)"] = importCpu / (readCpu + outputCpu);
    state.counters["peak_MB"] = PeakResidentMegabytes();
    const double firstRead = Median(freshRead.wall), firstImport = Median(freshImport.wall);
    const double firstOutput = Median(freshOutput.wall);
    state.counters["first_read_ms"] = firstRead * 1e3;
    state.counters["first_import_ms"] = firstImport * 1e3;
    state.counters["first_output_ms"] = firstOutput * 1e3;
    state.counters["first_import/(read+output)"] = firstImport / (firstRead + firstOutput);
    const double firstReadCpu = Median(freshRead.cpu), firstImportCpu = Median(freshImport.cpu);
    const double firstOutputCpu = Median(freshOutput.cpu);
    state.counters["first_read_cpu_ms"] = firstReadCpu * 1e3;
    state.counters["first_import_cpu_ms"] = firstImportCpu * 1e3;
    state.counters["first_output_cpu_ms"] = firstOutputCpu * 1e3;
    state.counters["first_import_cpu/(read_cpu+output_cpu)"] = firstImportCpu / (firstReadCpu + firstOutputCpu);
    state.counters["first_import_peak_MB"] = Median(firstImportPeak);
}

// The read against the floor alone, in more rounds than the import allows, floor and
// read in turn: the two figures the reader's speed is judged by.
void ReadAgainstFloor(benchmark::State& state)
{
    const auto kind = static_cast<FileKind>(state.range(0));
    const auto points = static_cast<std::uint64_t>(state.range(1));
    const std::string& path = GeneratedScan(kind, points);
    Times floor, read;
    double checksum = 0;
    for (auto _ : state)
    {
        bool sound = true;
        Timed(floor, [&] { sound = CopyAndCheck(path); });
        Timed(read, [&] { checksum += ReadEveryField(path); });
        state.SetIterationTime(read.wall.back());
        if (!sound) state.SkipWithError("the file did not check");
    }
    benchmark::DoNotOptimize(checksum);
    if (read.wall.empty()) return;
    const double floorTime = Median(floor.wall), readTime = Median(read.wall);
    const double floorCpu = Median(floor.cpu), readCpu = Median(read.cpu);
    state.counters["floor_ms"] = floorTime * 1e3;
    state.counters["read_ms"] = readTime * 1e3;
    state.counters["read/floor"] = readTime / floorTime;
    state.counters["floor_cpu_ms"] = floorCpu * 1e3;
    state.counters["read_cpu_ms"] = readCpu * 1e3;
    state.counters["read_cpu/floor_cpu"] = readCpu / floorCpu;
}

BENCHMARK(ReadAgainstFloor)
    ->ArgNames({"scaled", "points"})
    ->Args({0, 1'000'000})
    ->Args({1, 1'000'000})
    ->Args({0, 10'000'000})
    ->Args({1, 10'000'000})
    ->Iterations(31)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(ImportAgainstRead)
    ->ArgNames({"scaled", "points"})
    ->Args({0, 1'000'000})
    ->Args({1, 1'000'000})
    ->Args({0, 10'000'000})
    ->Args({1, 10'000'000})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--fresh") return RunFresh(std::vector<std::string>(argv + 2, argv + argc));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
