// Reading an XYZ point list against the plainest parse of the same bytes: the
// recorder's line reader with the import's line parse, beside std::from_chars over
// the file read into memory, at 100 k and 10 M lines of one generated file each;
// then the whole import of 100 k lines in the simulated host. Prints microseconds
// a line and how many times the plain parse the line reading takes.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "DG/FileDialog.hpp"
#include "HostFiles.hpp"
#include "PointListFile.hpp"
#include "framework/CDataRecorder.hpp"
#include "measuring/PointListLine.hpp"

namespace fs = std::filesystem;

namespace
{

// What a reading found: the points and the sum of their coordinates, so that
// nothing is optimised away and both readings can be compared.
struct Reading
{
    std::int64_t points = 0;
    double sum = 0.0;
};

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The least of `repetitions` timings: the one least disturbed by the rest of the machine.
double BestSeconds(int repetitions, const std::function<void()>& work)
{
    double best = Seconds(work);
    for (int i = 1; i < repetitions; ++i) best = std::min(best, Seconds(work));
    return best;
}

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Three numbers a line, read with from_chars from the bytes in memory.
Reading PlainParse(const std::string& bytes)
{
    Reading reading;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) at += 3;
    while (at < end)
    {
        std::array<double, 3> values {};
        bool read = true;
        for (double& value : values)
        {
            while (at < end && (*at == ' ' || *at == '\t')) ++at;
            const auto result = std::from_chars(at, end, value);
            read = read && result.ec == std::errc();
            at = result.ptr;
        }
        if (read)
        {
            ++reading.points;
            reading.sum += values[0] + values[1] + values[2];
        }
        while (at < end && !IsBreak(*at)) ++at;
        while (at < end && IsBreak(*at)) ++at;
    }
    return reading;
}

// The import's reading: the recorder over the host's file, each line parsed as a point line.
Reading RecorderLines(const std::string& path)
{
    Reading reading;
    CDataRecorder recorder(CDataRecorder::EncodingUtf8);
    recorder.SetMode(CDataRecorder::ModeHostFileText);
    recorder.SetPath(path.c_str());
    if (recorder.OpenRead() != 0) return reading;
    constexpr unsigned Capacity = 1024;
    std::array<char, Capacity + 2> line {};
    int state = CDataRecorder::LineMoreFollows;
    while (state != CDataRecorder::LineLast)
    {
        state = recorder.ReadLine(line.data(), Capacity);
        API_Coord3D point {};
        if (!PointListLine::Read(line.data(), point)) continue;
        ++reading.points;
        reading.sum += point.x + point.y + point.z;
    }
    recorder.Close();
    return reading;
}

void CompareReadings(const fs::path& work, std::int64_t lines, int repetitions)
{
    const std::string path = PointListBench::WritePointList(work, lines);
    Reading plain;
    Reading recorded;
    std::string bytes;
    const double load = BestSeconds(repetitions, [&] { SimHost::ReadWholeFile(path, bytes); });
    const double parse = BestSeconds(repetitions, [&] { plain = PlainParse(bytes); });
    bytes = std::string();
    const double read = BestSeconds(repetitions, [&] { recorded = RecorderLines(path); });
    const double perLine = 1e6 / double(lines);
    std::printf("%9lld lines, %7.1f MB: plain from_chars parse %.3f us/line (file into memory %.3f us/line besides);"
                " recorder lines + point parse %.3f us/line = %.2f x the parse, %.1f MB/s%s\n",
                static_cast<long long>(lines), double(fs::file_size(path)) / 1e6, parse * perLine, load * perLine, read * perLine,
                read / parse, double(fs::file_size(path)) / 1e6 / read,
                plain.points == lines && recorded.points == lines && plain.sum == recorded.sum ? "" : "  (READINGS DIFFER)");
    fs::remove(path);
}

// The import command in the simulated host, a new project each time.
void TimeImport(const fs::path& work, std::int64_t lines, int repetitions)
{
    const std::string path = PointListBench::WritePointList(work, lines);
    auto host = PointListBench::StartedHost(work);
    double best = 0.0;
    bool placed = true;
    for (int i = 0; i < repetitions; ++i)
    {
        PointListBench::NewProjectWithLibrary(*host);
        DG::QueueOpenAnswer(true, {IO::Location(path)});
        const double seconds = Seconds([] { theSurvanto.load()->ImportPointList(); });
        placed = placed && host->model_.selection.size() == static_cast<std::size_t>(lines);
        best = i == 0 ? seconds : std::min(best, seconds);
    }
    host->Shutdown();
    std::printf("%9lld lines imported in the simulated host: %.2f us/line%s\n", static_cast<long long>(lines),
                best * 1e6 / double(lines), placed ? "" : "  (NOT EVERY LINE PLACED)");
    fs::remove(path);
}

}  // namespace

int main()
{
    const fs::path work = fs::temp_directory_path() / ("survanto-pointlist-read-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    CompareReadings(work, 100'000, 9);
    CompareReadings(work, 10'000'000, 3);
    TimeImport(work, 100'000, 3);
    fs::remove_all(work);
    return 0;
}
