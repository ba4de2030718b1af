// The simulated host holding a large project: point markers placed by the add-on's
// point-list import, then
// - undo memory: a thousand commands (moves, parameter edits, user data, new and
//   deleted markers, new layers); goal: everything held, undo steps included, at
//   most twice the project's own memory (x_goal = held / (2 x project));
// - save and reopen: the project file written and read again; goal: each under 5 s
//   of processor time and 300 MiB of memory beyond the project it holds, the file
//   the same after a save, a reopen and a save (x_goal: the largest share of a goal);
// - memory per marker: what the host holds for each, goal 1.9 KB (x_goal = bytes / 1900).
// Memory is counted through operator new: what is live, and its high-water mark.
// Each size runs once; x_goal at or below 1 meets the goal.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../pointlist/PointListFile.hpp"
#include "../support/CountedHeap.hpp"
#include "DG/FileDialog.hpp"
#include "HostFiles.hpp"
#include "ProjectFile.hpp"

namespace
{

namespace fs = std::filesystem;
constexpr double MiB = 1024.0 * 1024.0;

// Adds user and system time from getrusage for the whole process, so work on any thread counts;
// the difference of two calls is the CPU time of the stretch between them.
double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A host with the add-on and a project of `markers` measured-point markers.
class MarkerProject
{
public:
    // Writes a list of `markers` points into a folder named after this process, starts the host
    // and opens a new project before taking the baseline, so `projectBytes_` counts only what the
    // import adds. `placed_` holds only when the element count equals `markers` exactly.
    explicit MarkerProject(std::int64_t markers)
        : work_(fs::temp_directory_path() / ("survanto-project-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(work_);
        const std::string list = PointListBench::WritePointList(work_, markers);
        host_ = PointListBench::StartedHost(work_);
        PointListBench::NewProjectWithLibrary(*host_);
        Settle();
        // Taken after Settle, so what the setup left in the call log and selection is not part of
        // the baseline.
        const std::int64_t before = CountedHeap::LiveBytes();
        // The answer is queued before the import runs, which takes the list's location from it.
        DG::QueueOpenAnswer(true, {IO::Location(list)});
        theSurvanto.load()->ImportPointList();
        placed_ = host_->model_.content.elements.size() == static_cast<std::size_t>(markers);
        // What the host keeps beside the project: the selection the import made, its call log.
        Settle();
        projectBytes_ = CountedHeap::LiveBytes() - before;
    }
    MarkerProject(const MarkerProject&) = delete;
    MarkerProject& operator=(const MarkerProject&) = delete;
    // The host is shut down before it is destroyed, then the work folder is removed; the
    // error_code overload keeps a failed removal from throwing out of the destructor.
    ~MarkerProject()
    {
        host_->Shutdown();
        host_.reset();
        std::error_code ec;
        fs::remove_all(work_, ec);
    }

    // Swapping with an empty vector gives back the selection's storage, which clear() would keep
    // and the counted heap would still see as live.
    void Settle()
    {
        host_->ForgetCallLog();
        std::vector<API_Neig>().swap(host_->model_.selection);
    }

    SimHost::Host& Host() { return *host_; }
    SimHost::ProjectModel& Model() { return host_->model_; }
    bool Placed() const { return placed_; }
    std::int64_t ProjectBytes() const { return projectBytes_; }
    std::string Path(const char* name) const { return (work_ / name).string(); }

private:
    fs::path work_;
    std::unique_ptr<SimHost::Host> host_;
    bool placed_ = false;
    std::int64_t projectBytes_ = 0;
};

// When the host cannot read the element, the returned record carries APINULLGuid in place of the
// asked guid.
API_Element Record(const API_Guid& guid)
{
    auto e = ClearedRecord<API_Element>();
    e.header.guid = guid;
    if (HostGetElement(&e) != NoError) e.header.guid = APINULLGuid;
    return e;
}

// One command of the mix, the n-th; false when the host refused it.
bool RunCommand(SimHost::ProjectModel& model, int n)
{
    const auto& elements = model.content.elements;
    // The index is taken from the current list, which commands 3 and 4 grow and shrink, and the
    // list must not be empty. With 1000 elements, n = 1 picks 7919 % 1000 = 919 and n = 2 picks
    // 15838 % 1000 = 838.
    const API_Guid guid = elements[static_cast<std::size_t>(n * 7919) % elements.size()].record.header.guid;
    const GSErrCode result = HostCallUndoableCommand(GS::UniString(), [&]() -> GSErrCode {
        // The kinds come in turn: move, parameter edit, user data, copy, delete, new layer. 1000
        // commands give 167 each of kinds 0 to 3 and 166 each of kinds 4 and 5.
        switch (n % 6)
        {
            case 0:
            {
                API_Element e = Record(guid);
                auto mask = ClearedRecord<API_Element>();
                e.object.position.x += 0.5;
                // The cleared mask flags the position alone, through its first byte.
                reinterpret_cast<std::uint8_t*>(&mask.object.position)[0] = APIMaskMarker;
                return HostChangeElement(&e, &mask, nullptr, 0, true);
            }
            case 1:
            {
                API_ElementMemo memo;
                if (const GSErrCode got = HostGetElementMemo(&guid, &memo, APIMemoMask_AddPars); got != NoError) return got;
                // Only the first parameter changes; an element without parameters is written back
                // unchanged.
                if (!memo.params.empty()) memo.params.front().value += 1.0;
                return HostChangeElementMemo(&guid, APIMemoMask_AddPars, &memo);
            }
            case 2:
            {
                auto data = ClearedRecord<API_ElementUserData>();
                data.dataVersion = 1;
                data.platformSign = 0x5757;
                data.data.assign(24, static_cast<std::uint8_t>(n));
                const API_Elem_Head header = Record(guid).header;
                return HostSetElementUserData(&header, &data);
            }
            case 3:
            {
                API_Element e = Record(guid);
                API_ElementMemo memo;
                if (const GSErrCode got = HostGetElementMemo(&guid, &memo, APIMemoMask_AddPars); got != NoError) return got;
                e.object.position.y += 1.0;
                // Makes a new element from a copy of the chosen one and its memo, moved by 1.0 in
                // y.
                return HostCreateElement(&e, &memo);
            }
            case 4:
            {
                API_Elem_Head header = Record(guid).header;
                return HostDeleteElements(&header, 1);
            }
            default:
            {
                auto layer = ClearedRecord<API_Attribute>();
                layer.header.typeID = API_LayerID;
                // Putting n in the name gives each new layer a name of its own; snprintf cuts it
                // to the field's size.
                std::snprintf(layer.header.name, sizeof layer.header.name, "Ebene %d", n);
                return HostCreateAttribute(&layer);
            }
        }
    });
    return result == NoError;
}

void UndoMemory(benchmark::State& state)
{
    constexpr int Commands = 1000;
    // The project is built outside the timed loop, so only the commands add to the growth measured
    // from `before`.
    MarkerProject project(state.range(0));
    if (!project.Placed()) state.SkipWithError("not every line was placed");
    const std::int64_t before = CountedHeap::LiveBytes();
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        for (int n = 0; n < Commands; ++n)
            if (!RunCommand(project.Model(), n)) state.SkipWithError("a command was refused");
        cpu = CpuSeconds() - start;
    }
    project.Settle();
    // Held is the project plus the growth over the commands, undo steps included. For example, a
    // project of 10 MiB with 12 MiB of growth holds 22 MiB, so x_goal is 22 / 20 = 1.1 and the
    // goal is missed.
    const double held = double(project.ProjectBytes() + CountedHeap::LiveBytes() - before);
    state.counters["project_MiB"] = double(project.ProjectBytes()) / MiB;
    state.counters["held_MiB"] = held / MiB;
    state.counters["undo_steps"] = double(project.Model().undoSteps.size());
    state.counters["cpu_ms_per_command"] = cpu * 1e3 / Commands;
    state.counters["x_goal"] = held / (2.0 * double(project.ProjectBytes()));
}

void SaveAndReopen(benchmark::State& state)
{
    constexpr double CpuGoal = 5.0;
    constexpr double MemoryGoal = 300.0 * MiB;
    MarkerProject project(state.range(0));
    if (!project.Placed()) state.SkipWithError("not every line was placed");
    // Undo steps are dropped so the save and the memory figures cover the project alone.
    project.Model().undoSteps.clear();
    const std::string first = project.Path("first.json"), second = project.Path("second.json");
    double saveCpu = 0.0, saveBeyond = 0.0, openCpu = 0.0, openBeyond = 0.0;
    bool stable = false;
    for (auto _ : state)
    {
        std::string error;
        std::int64_t live = CountedHeap::LiveBytes();
        // The peak is reset right after live is read, so saveBeyond is how far the save rose above
        // the memory already in use.
        CountedHeap::ResetPeak();
        double start = CpuSeconds();
        if (!SimHost::SaveProjectFile(project.Model(), first, error)) state.SkipWithError(error.c_str());
        saveCpu = CpuSeconds() - start;
        saveBeyond = double(CountedHeap::PeakBytes() - live);

        project.Host().NewProject();
        project.Settle();
        live = CountedHeap::LiveBytes();
        CountedHeap::ResetPeak();
        start = CpuSeconds();
        SimHost::ProjectModel opened;
        if (!SimHost::ReadProjectFile(first, opened, error)) state.SkipWithError(error.c_str());
        openCpu = CpuSeconds() - start;
        // This is measured against the live bytes after the read, so the opened model, which stays
        // alive, is left out and only the read's transient memory counts.
        openBeyond = double(CountedHeap::PeakBytes() - CountedHeap::LiveBytes());

        if (!SimHost::SaveProjectFile(opened, second, error)) state.SkipWithError(error.c_str());
        std::string a, b;
        // The file is stable only when a save of the reopened model is byte-equal to the first
        // save.
        stable = SimHost::ReadWholeFile(first, a) && SimHost::ReadWholeFile(second, b) && a == b;
    }
    std::error_code ec;
    state.counters["file_MiB"] = double(fs::file_size(first, ec)) / MiB;
    state.counters["save_cpu_s"] = saveCpu;
    state.counters["save_beyond_MiB"] = saveBeyond / MiB;
    state.counters["reopen_cpu_s"] = openCpu;
    state.counters["reopen_beyond_MiB"] = openBeyond / MiB;
    state.counters["stable"] = stable ? 1.0 : 0.0;
    // This is the largest share of any goal. A save of 2 s gives 0.4, and 150 MiB beyond on reopen
    // gives 0.5, so x_goal is 0.5.
    state.counters["x_goal"] = std::max({saveCpu / CpuGoal, openCpu / CpuGoal, saveBeyond / MemoryGoal, openBeyond / MemoryGoal});
}

void MemoryPerMarker(benchmark::State& state)
{
    constexpr double Goal = 1900.0;
    double bytes = 0.0;
    for (auto _ : state)
    {
        // The project is built inside the loop, so its construction and import are what is timed.
        MarkerProject project(state.range(0));
        if (!project.Placed()) state.SkipWithError("not every line was placed");
        // For example, 19,000,000 bytes for 10,000 markers gives 1900 bytes per marker, exactly
        // the goal, so x_goal is 1.0.
        bytes = double(project.ProjectBytes()) / double(state.range(0));
        state.counters["element_bytes"] = double(project.Model().ElementBytes()) / double(state.range(0));
    }
    state.counters["bytes"] = bytes;
    state.counters["x_goal"] = bytes / Goal;
}

}  // namespace

// Each marker count is passed as state.range(0) and runs once, so every counter comes from that
// single round.
BENCHMARK(UndoMemory)->ArgName("markers")->Arg(1'000)->Arg(10'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAndReopen)->ArgName("markers")->Arg(10'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MemoryPerMarker)->ArgName("markers")->Arg(1'000)->Arg(10'000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
