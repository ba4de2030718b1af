#include "Scenario.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>

#include "AxonometricPicture.hpp"
#include "DialogAnswers.hpp"
#include "DialogLists.hpp"
#include "DialogVerbs.hpp"
#include "ElementDescriptions.hpp"
#include "ElementServices.hpp"
#include "ExchangeVerbs.hpp"
#include "FillElements.hpp"
#include "HostFiles.hpp"
#include "InstrumentLink.hpp"
#include "InterfaceServices.hpp"
#include "LibraryParts.hpp"
#include "LibraryServices.hpp"
#include "ModuleDataServices.hpp"
#include "OrthophotoJobs.hpp"
#include "PaletteVerbs.hpp"
#include "PhotoVerbs.hpp"
#include "PlanPicture.hpp"
#include "PointCloudView.hpp"
#include "ProfileLibrary.hpp"
#include "ProjectFile.hpp"
#include "TeamworkVerbs.hpp"
#include "Win/Process.hpp"
#include "Win/WinStandIns.hpp"
#include "Window3DServices.hpp"

namespace SimHost
{

std::string Scenario::Rest(std::istringstream& in)
{
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

Scenario::Scenario(Host::Options options, std::ostream& out) : options_(std::move(options)), out_(out)
{
    // Each scenario plays a fresh process: nothing Windows recorded for an earlier one carries over.
    Win::ClearRecords();
    Win::ClearRecordedCommands();
    AddFrameVerbs(verbs_);
    AddExchangeVerbs(verbs_);
    AddElementVerbs(verbs_);
    AddPaletteVerbs(verbs_);
    AddModuleDataVerbs(verbs_);
    AddProjectFileVerbs(verbs_);
    AddTeamworkVerbs(verbs_);
    AddPlanPictureVerbs(verbs_);
    AddAxonometricPictureVerbs(verbs_);
    AddLibraryVerbs(verbs_);
    AddInterfaceVerbs(verbs_);
    AddListVerbs(verbs_);
    AddOrthophotoJobVerbs(verbs_);
    AddFillVerbs(verbs_);
    AddDialogAnswerVerbs(verbs_);
    AddProfileLibraryVerbs(verbs_);
    AddDialogVerbs(verbs_);
    AddPointCloudViewVerbs(verbs_);
    AddInstrumentVerbs(verbs_);
    AddWindow3DVerbs(verbs_);
    AddPhotoVerbs(verbs_);
}

Scenario::~Scenario() = default;

// A scenario may be given through a link; what it leads to must be a regular file.
bool Scenario::RunFile(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::canonical(path, ec);
    std::string text;
    int error = 0;
    const FileReading reading = ec ? FileReading::Missing : ReadRegularFile(file.string(), text, &error);
    if (ec)
        out_ << "cannot read scenario " << path << ": " << ec.message() << "\n";
    else if (reading == FileReading::NotRegular || reading == FileReading::TooLarge)
        out_ << "scenario " << path << " " << FileReadingText(reading) << "\n";
    else if (reading != FileReading::Read)
        out_ << "cannot read scenario " << path << ": " << FileReadingReason(reading, error) << "\n";
    if (reading != FileReading::Read) return false;
    return RunText(text, path);
}

bool Scenario::RunText(const std::string& text, const std::string& origin)
{
    origin_ = origin;
    lineNumber_ = 0;
    failed_ = false;
    std::istringstream lines(text);
    lines_ = &lines;
    bool played = true;
    int actions = 0;
    for (std::string line; played && NextLine(line); ++actions) played = RunLine(line) && !failed_;
    lines_ = nullptr;
    if (played && actions == 0)
    {
        out_ << origin_ << ": no action: the scenario ran nothing\n";
        return false;
    }
    return played;
}

bool Scenario::NextLine(std::string& line)
{
    while (lines_ != nullptr && std::getline(*lines_, line))
    {
        ++lineNumber_;
        // A script written on Windows ends its lines with CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        line.erase(0, first);
        return true;
    }
    return false;
}

bool Scenario::PlayWhile(const std::function<bool()>& holds)
{
    std::string line;
    ++modalDepth_;
    while (!failed_ && holds())
    {
        if (!NextLine(line)) break;
        if (!RunLine(line)) failed_ = true;
    }
    --modalDepth_;
    return !failed_ && !holds();
}

bool Scenario::Fail(const std::string& message)
{
    out_ << origin_ << ":" << lineNumber_ << ": " << message << "\n";
    return false;
}

namespace
{

// What the host keeps in its work folder from one run to the next, as an installed
// host keeps it in the user's folders.
void ForgetHostState(const std::string& workFolder)
{
    if (workFolder.empty()) return;
    for (const char* name : {"Preferences.json", "registry.txt", "AppData", "Add-Ons"})
    {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(workFolder) / name, ec);
    }
}

// A folder that cannot be made is left to the host, which names the reason.
bool LockWorkFolder(const std::string& workFolder, WorkFolderLock& lock, std::string& problem)
{
    if (workFolder.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(workFolder, ec);
    return ec || lock.Take(workFolder, problem);
}

}  // namespace

// A work folder another live host holds is refused before anything in it changes.
bool Scenario::StartHost()
{
    std::string problem;
    if (!LockWorkFolder(options_.workFolder, workFolderLock_, problem)) return Fail(problem);
    if (!keepWorkState_) ForgetHostState(options_.workFolder);
    host_ = std::make_unique<Host>(options_);
    if (!host_->WorkFolderProblem().empty()) return Fail(host_->WorkFolderProblem());
    return host_->Start() || Fail("the add-on did not start: " + host_->LoadError());
}

namespace
{

// Verbs that look, answer an input to come, play another program or the event
// loop itself: the host stays as it is around them. Every other verb stands for
// a user action or an event the host sends.
bool IsUserAction(const std::string& verb)
{
    static const std::set<std::string> others = [] {
        std::istringstream words(
            // the host's own life
            "config language fail-message keep-work-state start free unload exit "
            // looking
            "expect expect-dialog expect-item print print-dialog print-list print-tree print-3d write-view cloud-png "
            "plan-picture axon-picture png-3d item-picture list-view-png "
            // answers to inputs to come
            "answer-alert answer-dialog answer-file answer-folder answer-open script-dialog pick pick-polygon pick-click "
            "cancel-progress-at "
            // other programs and the world around
            "annotation exchange-raw exchange-folder registry clock file-time copy-in write-photo write-orthophoto-job "
            // the event loop itself
            "run wait-newp wait-thumbnails await-instrument-event");
        return std::set<std::string>(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }();
    return others.count(verb) == 0;
}

}  // namespace

// The real host runs what the add-on posted as soon as it is idle: before the
// user's next action and after each action or event has been served.
bool Scenario::RunLine(const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    const auto it = verbs_.find(verb);
    if (it == verbs_.end()) return Fail("unknown action '" + verb + "'");
    const bool action = IsUserAction(verb);
    if (action) RunPostedCommands();
    const bool played = it->second(*this, in);
    if (action && played) RunPostedCommands();
    return played;
}

// A modal dialog holds the event loop: what is posted meanwhile waits for its end.
void Scenario::RunPostedCommands()
{
    if (host_ != nullptr && host_->IsStarted() && modalDepth_ == 0) host_->RunPendingCommands();
}

namespace
{

// The element types by the names the element facts use; the highest type is the morph's.
std::string ToolNames()
{
    std::string names;
    for (API_ElemTypeID type = API_WallID; type <= API_MorphID; ++type)
        if (ElemTypeName(type).rfind("type", 0) != 0) names += (names.empty() ? "" : ", ") + ElemTypeName(type);
    return names;
}

// A tool given by its type's number or its name.
bool ReadTool(std::istringstream& args, API_ElemTypeID& type)
{
    std::string word;
    if (!(args >> word)) return false;
    for (API_ElemTypeID named = API_WallID; named <= API_MorphID; ++named)
        if (ElemTypeName(named) == word)
        {
            type = named;
            return true;
        }
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), type);
    return error == std::errc() && end == word.data() + word.size();
}

std::string UnknownFact(const Host& host, const std::string& name)
{
    return "unknown fact '" + name + "'; the facts are: " + host.FactNames();
}

// Wraps a verb that needs a started host.
ScenarioVerb WithHost(std::function<bool(Scenario&, Host&, std::istringstream&)> body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        return host != nullptr ? body(scenario, *host, args) : scenario.Fail("this action needs a started host");
    };
}

}  // namespace

void AddFrameVerbs(ScenarioVerbs& verbs)
{
    verbs["config"] = [](Scenario& s, std::istringstream& args) {
        if (s.GetHost() != nullptr) return s.Fail("config belongs before start");
        s.Options().configLines.push_back(Scenario::Rest(args));
        return true;
    };
    verbs["language"] = [](Scenario& s, std::istringstream& args) {
        std::string code;
        if (s.GetHost() != nullptr) return s.Fail("language belongs before start");
        if (!(args >> code)) return s.Fail("language <code>");
        s.Options().languageCode = code;
        return true;
    };
    verbs["fail-message"] = [](Scenario&, std::istringstream& args) {
        Win::FailMessageRegistration(Scenario::Rest(args), true);
        return true;
    };
    verbs["tool"] = [](Scenario& s, std::istringstream& args) {
        API_ElemTypeID type = 0;
        std::int32_t variation = 0;
        if (!ReadTool(args, type) || !Scenario::OptionalNumber(args, variation) || !Scenario::Rest(args).empty())
            return s.Fail("tool <type> [variation]: the type's number or name (" + ToolNames() + ")");
        s.Options().currentTool = type;
        if (Host* host = s.GetHost()) host->SelectTool(type, variation);
        return true;
    };
    verbs["keep-work-state"] = [](Scenario& s, std::istringstream&) {
        if (s.GetHost() != nullptr) return s.Fail("keep-work-state belongs before start");
        s.KeepWorkState();
        return true;
    };
    verbs["start"] = [](Scenario& s, std::istringstream&) {
        return s.GetHost() == nullptr ? s.StartHost() : s.Fail("the host is already started");
    };
    verbs["print"] = [](Scenario& s, std::istringstream& args) {
        const std::string fact = Scenario::Rest(args);
        Host* host = s.GetHost();
        if (host == nullptr) return s.Fail("nothing to print before start");
        if (!fact.empty())
        {
            const std::optional<std::string> value = host->FindFact(fact);
            if (!value) return s.Fail(UnknownFact(*host, fact));
            s.Out() << fact << ": " << *value << "\n";
        }
        else
            for (const auto& [name, value] : host->Facts()) s.Out() << name << ": " << value << "\n";
        return true;
    };
    verbs["new-project"] = WithHost([](Scenario&, Host& host, std::istringstream&) {
        host.NewProject();
        return true;
    });
    verbs["close-project"] = WithHost([](Scenario&, Host& host, std::istringstream&) {
        host.CloseProject();
        return true;
    });
    verbs["quit"] = WithHost([](Scenario&, Host& host, std::istringstream&) {
        host.Quit();
        return true;
    });
    verbs["project-event"] = WithHost([](Scenario& s, Host& host, std::istringstream& args) {
        const std::string word = Scenario::Rest(args);
        char* end = nullptr;
        const long event = std::strtol(word.c_str(), &end, 0);
        if (word.empty() || *end != '\0' || event < std::numeric_limits<std::int32_t>::min() ||
            event > std::numeric_limits<std::int32_t>::max())
            return s.Fail("project-event <number>, decimal or 0x hexadecimal");
        host.FireProjectEvent(static_cast<std::int32_t>(event));
        return true;
    });
    verbs["run"] = WithHost([](Scenario&, Host& host, std::istringstream&) {
        host.RunPendingCommands();
        return true;
    });
    verbs["free"] = WithHost([](Scenario&, Host& host, std::istringstream&) {
        host.Shutdown();
        return true;
    });
    verbs["unload"] = WithHost([](Scenario&, Host& host, std::istringstream&) {
        host.UnloadWithoutFreeData();
        return true;
    });
    // Ends the process on the spot, as a host that crashes out or exits without
    // FreeData and without unloading: only process exit tears the add-on down.
    verbs["exit"] = WithHost([](Scenario& s, Host&, std::istringstream&) {
        s.Out().flush();
        std::exit(0);
        return true;
    });
    // The fact's name may hold blanks ("element 2"); " = " ends it.
    verbs["expect"] = WithHost([](Scenario& s, Host& host, std::istringstream& args) {
        const std::string line = Scenario::Rest(args);
        std::size_t equals = line.find(" =");
        while (equals != std::string::npos && equals + 2 < line.size() && line[equals + 2] != ' ')
            equals = line.find(" =", equals + 1);
        if (equals == std::string::npos) return s.Fail("expect <fact> = <text>");
        const std::string fact = line.substr(0, equals);
        const std::string wanted = equals + 3 <= line.size() ? line.substr(equals + 3) : std::string();
        const std::optional<std::string> value = host.FindFact(fact);
        if (!value) return s.Fail(UnknownFact(host, fact));
        const std::string& actual = *value;
        return actual == wanted || s.Fail("expected " + fact + " = " + wanted + "\n    but it is " + actual);
    });
}

}  // namespace SimHost
