#include "Scenario.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>

#include "AxonometricPicture.hpp"
#include "DG/DG.hpp"
#include "DG/FileDialog.hpp"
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
#include "PaletteItemNames.hpp"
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

void ScenarioVerbs::Add(const std::string& usage, ScenarioVerb verb)
{
    verbs_[usage.substr(0, usage.find(' '))] = UsableVerb {usage, std::move(verb)};
}

const UsableVerb* ScenarioVerbs::Find(const std::string& name) const
{
    const auto it = verbs_.find(name);
    return it == verbs_.end() ? nullptr : &it->second;
}

std::vector<std::string> ScenarioVerbs::Names() const
{
    std::vector<std::string> names;
    for (const auto& [name, verb] : verbs_) names.push_back(name);
    return names;
}

namespace
{

std::string Lowered(std::string word)
{
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// The fewest letters changed, added, dropped or swapped with their neighbour
// that turn one word into the other.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::vector<std::string> NearestNames(const std::string& word, const std::vector<std::string>& names)
{
    constexpr std::size_t MostShown = 5;
    const std::string typed = Lowered(word);
    // Longer words may hold more slips.
    const std::size_t near = std::max<std::size_t>(1, typed.size() / 3);
    std::vector<std::pair<std::size_t, std::string>> found;
    for (const std::string& name : names)
    {
        const std::string lowered = Lowered(name);
        std::size_t distance = EditDistance(typed, lowered);
        if (typed.size() >= 3 && lowered.compare(0, typed.size(), typed) == 0) distance = std::min<std::size_t>(distance, 1);
        if (distance <= near && name != word) found.emplace_back(distance, name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> nearest;
    for (std::size_t i = 0; i < found.size() && i < MostShown && found[i].first == found.front().first; ++i)
        nearest.push_back(found[i].second);
    return nearest;
}

}  // namespace

std::string NearestNamesText(const std::string& word, const std::vector<std::string>& names)
{
    const std::vector<std::string> nearest = NearestNames(word, names);
    return nearest.empty() ? std::string() : "the nearest: " + Joined(nearest);
}

ScenarioVerbs AllScenarioVerbs()
{
    ScenarioVerbs verbs;
    AddFrameVerbs(verbs);
    AddExchangeVerbs(verbs);
    AddElementVerbs(verbs);
    AddPaletteVerbs(verbs);
    AddModuleDataVerbs(verbs);
    AddProjectFileVerbs(verbs);
    AddTeamworkVerbs(verbs);
    AddPlanPictureVerbs(verbs);
    AddAxonometricPictureVerbs(verbs);
    AddLibraryVerbs(verbs);
    AddInterfaceVerbs(verbs);
    AddListVerbs(verbs);
    AddOrthophotoJobVerbs(verbs);
    AddFillVerbs(verbs);
    AddDialogAnswerVerbs(verbs);
    AddProfileLibraryVerbs(verbs);
    AddDialogVerbs(verbs);
    AddPointCloudViewVerbs(verbs);
    AddInstrumentVerbs(verbs);
    AddWindow3DVerbs(verbs);
    AddPhotoVerbs(verbs);
    return verbs;
}

Scenario::Scenario(Host::Options options, std::ostream& out) : options_(std::move(options)), out_(out), verbs_(AllScenarioVerbs())
{
    // Each scenario plays a fresh process: nothing Windows recorded for an earlier one carries over.
    Win::ClearRecords();
    Win::ClearRecordedCommands();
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
    waiting_.clear();
    std::istringstream lines(text);
    lines_ = &lines;
    refusals_.clear();
    const DG::RefusalReporter before =
        DG::SetRefusalReporter([this](const std::string& refusal) { refusals_.push_back(refusal); });
    bool played = true;
    int actions = 0;
    for (std::string line; played && NextLine(line); ++actions) played = RunLine(line) && !failed_;
    DG::SetRefusalReporter(before);
    lines_ = nullptr;
    if (played && actions == 0)
    {
        out_ << origin_ << ": no action: the scenario ran nothing\n";
        return false;
    }
    return played && NothingLeft();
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

// A script that ends inside the dialog leaves it half played: the scenario fails
// at the script-dialog that handed the dialog to it.
bool Scenario::PlayWhile(const std::function<bool()>& holds)
{
    const int opening = lineNumber_;
    std::string line;
    bool ended = false;
    ++modalDepth_;
    while (!failed_ && holds())
    {
        ended = !NextLine(line);
        if (ended) break;
        if (!RunLine(line)) failed_ = true;
    }
    --modalDepth_;
    if (ended)
    {
        const std::optional<LeftLine> script = Look("dialog").lastTaken;
        FailAt(script ? script->line : opening, (script ? script->text : std::string("script-dialog")) +
                                                    " was left open: the scenario ended inside the dialog line " +
                                                    std::to_string(opening) + " opened, before a click closed it");
        failed_ = true;
    }
    return !failed_ && !holds();
}

bool Scenario::Fail(const std::string& message) { return FailAt(lineNumber_, message); }

bool Scenario::FailAt(int line, const std::string& message)
{
    out_ << origin_ << ":" << line << ": " << message << "\n";
    return false;
}

bool Scenario::FailUsage()
{
    return Fail(running_ != nullptr && !running_->usage.empty() ? running_->usage : "this line cannot be read");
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

// The verbs whose answer or point waits for later, by the queue it waits in.
const char* QueueOf(const std::string& verb)
{
    static const std::map<std::string, const char*> queues = {
        {"answer-dialog", "dialog"},
        {"script-dialog", "dialog"},
        {"answer-alert", "alert"},
        {"answer-file", "save-file"},
        {"answer-folder", "folder"},
        {"answer-open", "open"},
        {"pick", "input"},
        {"pick-polygon", "input"},
        {"pick-click", "input"},
        {"cancel-progress-at", "cancel"},
        {"annotation", "annotation"},
    };
    const auto it = queues.find(verb);
    return it == queues.end() ? nullptr : it->second;
}

// Why an answer or point was never taken, by its queue.
std::string NeverTaken(const std::string& queue)
{
    static const std::map<std::string, std::string> why = {
        {"dialog", "no modal dialog came for it"},        {"alert", "no alert came for it"},
        {"save-file", "no save-file dialog came for it"}, {"folder", "no folder browser came for it"},
        {"open", "no file dialog came for it"},           {"input", "no input came for it"},
        {"cancel", "no cancel query came so far"},        {"annotation", "the add-on did not import it from the exchange file"},
    };
    return why.at(queue);
}

// The dialog manager takes a queued answer for each dialog it shows while it holds any.
std::optional<std::size_t> ServedSoFar(const std::string& queue)
{
    if (queue == "alert") return DG::RecordedAlerts().size();
    if (queue == "save-file") return DG::RecordedFileDialogs().size();
    if (queue == "folder") return DG::RecordedFolderDialogs().size();
    if (queue == "open") return DG::RecordedOpenDialogs().size();
    return std::nullopt;
}

// The second word: an annotation's id.
std::string SecondWord(const std::string& line)
{
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    return second;
}

// How many annotations of each of these lines' ids are still in the exchange file.
std::map<std::string, std::size_t> AnnotationsInFileById(const Host& host, const std::deque<Scenario::LeftLine>& lines)
{
    std::set<std::string> ids;
    for (const Scenario::LeftLine& left : lines) ids.insert(SecondWord(left.text));
    return CountAnnotationsInExchangeFile(host, ids);
}

// The annotations of these lines still in the exchange file; the add-on takes the first in the file.
std::size_t AnnotationsInFile(const Host& host, const std::deque<Scenario::LeftLine>& lines)
{
    std::map<std::string, std::size_t> written;
    for (const Scenario::LeftLine& left : lines) ++written[SecondWord(left.text)];
    const std::map<std::string, std::size_t> inFile = AnnotationsInFileById(host, lines);
    std::size_t held = 0;
    for (const auto& [id, count] : written) held += std::min(count, inFile.at(id));
    return held;
}

// The answers the host still holds in the queues it keeps itself.
std::size_t HeldByHost(const Host& host, const std::string& queue, const std::deque<Scenario::LeftLine>& lines)
{
    if (queue == "dialog") return host.dialogAnswers_.size();
    if (queue == "input") return host.inputAnswers_.size();
    if (queue == "cancel") return host.progress_.cancelAt > host.progress_.cancelQueries ? 1 : 0;
    return AnnotationsInFile(host, lines);
}

}  // namespace

Scenario::Waiting& Scenario::Look(const std::string& queue)
{
    Waiting& waiting = waiting_[queue];
    std::size_t taken = 0;
    if (const std::optional<std::size_t> served = ServedSoFar(queue))
    {
        taken = *served >= waiting.served ? *served - waiting.served : 0;
        waiting.served = *served;
    }
    else if (host_ != nullptr)
    {
        const std::size_t held = HeldByHost(*host_, queue, waiting.lines);
        taken = waiting.lines.size() > held ? waiting.lines.size() - held : 0;
    }
    for (; taken > 0 && !waiting.lines.empty(); --taken)
    {
        waiting.lastTaken = waiting.lines.front();
        waiting.lines.pop_front();
    }
    return waiting;
}

bool Scenario::NothingLeft()
{
    std::vector<std::pair<int, std::string>> left;
    for (auto& [queue, waiting] : waiting_)
        for (const LeftLine& line : Look(queue).lines)
            left.emplace_back(line.line, line.text + " was never taken: " + NeverTaken(queue));
    std::sort(left.begin(), left.end());
    for (const auto& [line, message] : left) FailAt(line, message);
    return left.empty();
}

bool Scenario::NoAnnotationLost(const std::deque<LeftLine>& waitingBefore)
{
    std::map<std::string, std::size_t> held = AnnotationsInFileById(*host_, waitingBefore);
    std::deque<LeftLine> still;
    bool none = true;
    for (const LeftLine& line : waitingBefore)
    {
        std::size_t& inFile = held.at(SecondWord(line.text));
        if (inFile > 0)
        {
            --inFile;
            still.push_back(line);
            continue;
        }
        none = FailAt(line.line, line.text + " was never taken: exchange-raw at line " + std::to_string(lineNumber_) +
                                     " replaced the exchange file without it before the add-on imported it");
    }
    waiting_["annotation"].lines = std::move(still);
    return none;
}

// The real host runs what the add-on posted as soon as it is idle: before the
// user's next action and after each action or event has been served. A line
// that leaves an answer or a point for later is kept until it is taken.
bool Scenario::RunLine(const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    const UsableVerb* found = verbs_.Find(verb);
    if (found == nullptr)
    {
        const std::string nearest = NearestNamesText(verb, verbs_.Names());
        return Fail("unknown action '" + verb + "'; " + (nearest.empty() ? "survanto-host --verbs lists the actions" : nearest));
    }
    // Unloading the add-on forgets the dialogs shown so far: what they took is
    // counted first. The line's own queue is looked at even when nothing waits in
    // it: what it served before is no answer to this line.
    const char* queue = QueueOf(verb);
    for (auto& [name, waiting] : waiting_)
        if (!waiting.lines.empty() && (queue == nullptr || name != queue)) Look(name);
    if (queue != nullptr) Look(queue);
    std::optional<std::deque<LeftLine>> replaced;
    if (verb == "exchange-raw") replaced = waiting_["annotation"].lines;
    const int number = lineNumber_;
    const bool action = IsUserAction(verb);
    if (action) RunPostedCommands();
    const UsableVerb* outer = running_;
    running_ = found;
    const bool played = found->run(*this, in) && NothingRefused();
    running_ = outer;
    if (action && played) RunPostedCommands();
    if (played && queue != nullptr) waiting_[queue].lines.push_back({number, line});
    return played && (!replaced || NoAnnotationLost(*replaced));
}

bool Scenario::NothingRefused()
{
    if (refusals_.empty()) return true;
    std::string text;
    for (const std::string& refusal : refusals_) text += (text.empty() ? "" : "; ") + refusal;
    refusals_.clear();
    return Fail(text);
}

// A modal dialog holds the event loop: what is posted meanwhile waits for its end.
void Scenario::RunPostedCommands()
{
    if (host_ != nullptr && host_->IsStarted() && modalDepth_ == 0) host_->RunPendingCommands();
}

namespace
{

// The element types by the names the element facts use; the highest type is the morph's.
std::vector<std::string> ToolNames()
{
    std::vector<std::string> names;
    for (API_ElemTypeID type = API_WallID; type <= API_MorphID; ++type)
        if (ElemTypeName(type).rfind("type", 0) != 0) names.push_back(ElemTypeName(type));
    return names;
}

// A tool given by its type's number or its name; empty when it names one, else why not.
std::string ReadTool(const std::string& word, API_ElemTypeID& type)
{
    for (API_ElemTypeID named = API_WallID; named <= API_MorphID; ++named)
        if (ElemTypeName(named) == word)
        {
            type = named;
            return {};
        }
    if (ReadWholeNumber(word, type)) return {};
    const std::string nearest = NearestNamesText(word, ToolNames());
    return "unknown tool '" + word + "'; " + (nearest.empty() ? "the tools: " + Joined(ToolNames()) : nearest);
}

// A dialog's item given by a name the dialog does not have: the facts of items,
// lists and pop-ups ("item 32450 Prompt text") take names as the verbs do.
// A number too large for an item is still no name.
std::optional<std::string> UnknownItemInFact(const std::string& name)
{
    std::istringstream words(name);
    std::string kind, item;
    short dialog = 0, number = 0;
    long whole = 0;
    if (!(words >> kind) || (kind != "item" && kind != "row" && kind != "rows" && kind != "header" && kind != "popup"))
        return std::nullopt;
    if (ReadItem(words, dialog, number, item) != ItemReading::UnknownName || ReadWholeNumber(item, whole)) return std::nullopt;
    return UnknownItemName(dialog, item);
}

std::string UnknownFact(const Host& host, const std::string& name)
{
    if (const std::optional<std::string> item = UnknownItemInFact(name)) return "unknown fact '" + name + "': " + *item;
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
    verbs.Add("config <line of Survanto.cfg>", [](Scenario& s, std::istringstream& args) {
        if (s.GetHost() != nullptr) return s.Fail("config belongs before start");
        s.Options().configLines.push_back(Scenario::Rest(args));
        return true;
    });
    verbs.Add("language <code>", [](Scenario& s, std::istringstream& args) {
        std::string code;
        if (s.GetHost() != nullptr) return s.Fail("language belongs before start");
        if (!(args >> code)) return s.FailUsage();
        s.Options().languageCode = code;
        return true;
    });
    verbs.Add("fail-message <window message name>", [](Scenario&, std::istringstream& args) {
        Win::FailMessageRegistration(Scenario::Rest(args), true);
        return true;
    });
    verbs.Add("tool <type> [variation]", [](Scenario& s, std::istringstream& args) {
        std::string word;
        API_ElemTypeID type = 0;
        std::int32_t variation = 0;
        if (!(args >> word) || !Scenario::OptionalNumber(args, variation) || !Scenario::Rest(args).empty())
            return s.Fail("tool <type> [variation]: the type's number or name (" + Joined(ToolNames()) + ")");
        if (const std::string unknown = ReadTool(word, type); !unknown.empty()) return s.Fail(unknown);
        s.Options().currentTool = type;
        if (Host* host = s.GetHost()) host->SelectTool(type, variation);
        return true;
    });
    verbs.Add("keep-work-state", [](Scenario& s, std::istringstream&) {
        if (s.GetHost() != nullptr) return s.Fail("keep-work-state belongs before start");
        s.KeepWorkState();
        return true;
    });
    verbs.Add("start", [](Scenario& s, std::istringstream&) {
        return s.GetHost() == nullptr ? s.StartHost() : s.Fail("the host is already started");
    });
    verbs.Add("print [fact]", [](Scenario& s, std::istringstream& args) {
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
    });
    verbs.Add("new-project", WithHost([](Scenario&, Host& host, std::istringstream&) {
                  host.NewProject();
                  return true;
              }));
    verbs.Add("close-project", WithHost([](Scenario&, Host& host, std::istringstream&) {
                  host.CloseProject();
                  return true;
              }));
    verbs.Add("quit", WithHost([](Scenario&, Host& host, std::istringstream&) {
                  host.Quit();
                  return true;
              }));
    verbs.Add("project-event <number, decimal or 0x hexadecimal>",
              WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  const std::string word = Scenario::Rest(args);
                  char* end = nullptr;
                  const long event = std::strtol(word.c_str(), &end, 0);
                  if (word.empty() || *end != '\0' || event < std::numeric_limits<std::int32_t>::min() ||
                      event > std::numeric_limits<std::int32_t>::max())
                      return s.FailUsage();
                  host.FireProjectEvent(static_cast<std::int32_t>(event));
                  return true;
              }));
    verbs.Add("run", WithHost([](Scenario&, Host& host, std::istringstream&) {
                  host.RunPendingCommands();
                  return true;
              }));
    verbs.Add("free", WithHost([](Scenario&, Host& host, std::istringstream&) {
                  host.Shutdown();
                  return true;
              }));
    verbs.Add("unload", WithHost([](Scenario&, Host& host, std::istringstream&) {
                  host.UnloadWithoutFreeData();
                  return true;
              }));
    // Ends the process on the spot, as a host that crashes out or exits without
    // FreeData and without unloading: only process exit tears the add-on down.
    verbs.Add("exit", WithHost([](Scenario& s, Host&, std::istringstream&) {
                  s.Out().flush();
                  std::exit(0);
                  return true;
              }));
    // The fact's name may hold blanks ("element 2"); " = " ends it.
    verbs.Add("expect <fact> = <text>", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  const std::string line = Scenario::Rest(args);
                  std::size_t equals = line.find(" =");
                  while (equals != std::string::npos && equals + 2 < line.size() && line[equals + 2] != ' ')
                      equals = line.find(" =", equals + 1);
                  if (equals == std::string::npos) return s.FailUsage();
                  const std::string fact = line.substr(0, equals);
                  const std::string wanted = equals + 3 <= line.size() ? line.substr(equals + 3) : std::string();
                  const std::optional<std::string> value = host.FindFact(fact);
                  if (!value) return s.Fail(UnknownFact(host, fact));
                  const std::string& actual = *value;
                  return actual == wanted || s.Fail("expected " + fact + " = " + wanted + "\n    but it is " + actual);
              }));
}

}  // namespace SimHost
