#pragma once
#include <charconv>
#include <deque>
#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Host.hpp"
#include "HostFiles.hpp"

namespace SimHost
{

class Scenario;

// The word as a whole number that T holds, nothing before or after it; false
// leaves the number as it was.
template <typename T>
bool ReadWholeNumber(const std::string& word, T& number)
{
    T read {};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), read);
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) return false;
    number = read;
    return true;
}

// A verb gets the rest of its line; it returns false after Scenario::Fail.
using ScenarioVerb = std::function<bool(Scenario& scenario, std::istringstream& args)>;

// A verb and its usage line: its name, then its arguments ("click <dialog> <item>").
struct UsableVerb
{
    std::string usage;
    ScenarioVerb run;
};

// The verbs by name; `survanto-host --verbs` prints their usage lines.
class ScenarioVerbs
{
public:
    // The verb is named by its usage line's first word. A new verb comes so, with
    // its usage line; a test holds the README's list of them to --verbs.
    void Add(const std::string& usage, ScenarioVerb verb);
    const UsableVerb* Find(const std::string& name) const;
    const std::map<std::string, UsableVerb>& All() const { return verbs_; }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, UsableVerb> verbs_;
};

// Every family's verbs, each with its usage line.
ScenarioVerbs AllScenarioVerbs();

// Each family of host services adds its own verbs.
void AddFrameVerbs(ScenarioVerbs& verbs);

// "the nearest: a, b" for a message about a mistyped name: the names the fewest
// letters changed, added, dropped or swapped away, case aside (a name the word
// begins counts as one letter away), as long as that is a few; empty when none is.
std::string NearestNamesText(const std::string& word, const std::vector<std::string>& names);

// Runs a scenario: one host action or expectation per line; blank lines and lines
// starting with # are skipped. A scenario file must be a regular file, and a
// scenario without a single action fails: it ran nothing. `survanto-host --verbs`
// prints every family's verbs with their arguments. The frame's verbs:
//   config <line>            a line of Survanto.cfg (before start)
//   language <code>          the host's language code (before start)
//   tool <type> [variation]  the current toolbox item (a tool change once started)
//   fail-message <name>      registering this window message fails (before start)
//   keep-work-state          the host keeps what an earlier run left in the work
//                            folder (before start; see below)
//   start                    load the add-on and run its entry points
//   new-project | close-project | quit   (saving and opening projects: ProjectFile.hpp)
//   project-event <number>   a project event as the host sends it
//   run                      run what was posted since (by the add-on's own threads)
//   free                     FreeData and unload the add-on
//   unload                   unload the add-on without FreeData
//   exit                     end the process at once, without FreeData or unloading
//   print [fact]             print all facts, or one
//   expect <fact> = <text>   the fact must read exactly so (the name may hold blanks);
//                            a name no fact has fails, with the names of the facts
// The host runs the commands the add-on posted as its event loop would: before
// and after each line that stands for a user action or sends an event (a tool,
// a click, a menu, opening a project, an instrument's event...), but not around
// lines that only look (expect, print), answer an input to come (pick,
// answer-dialog...), or play another program (annotation) or the event loop
// itself (wait-newp), nor inside a modal dialog.
// A scenario cannot pass half played: one that ends with an answer no dialog, alert
// or input took (answer-dialog, answer-alert, answer-file, answer-folder,
// answer-open, pick, pick-polygon, pick-click, cancel-progress-at), with an
// annotation the add-on never took from the exchange file, or inside a dialog its
// script-dialog plays, fails and names the line of each; so does an annotation
// still waiting that exchange-raw replaces the file without.
// A scenario starts from a clean host: at its start the host's own state in the work
// folder (its preferences, registry, AppData and installed add-on) is removed, so an
// earlier run in the same folder changes nothing, unless keep-work-state said
// otherwise. The scenario's files there (projects, copies, pictures) stay. A work
// folder that another live host holds is refused at start, with its process id.
class Scenario
{
public:
    Scenario(Host::Options options, std::ostream& out);
    ~Scenario();

    bool RunFile(const std::string& path);
    bool RunText(const std::string& text, const std::string& origin = "<text>");

    Host* GetHost() { return host_.get(); }
    Host::Options& Options() { return options_; }
    // The scenario's file, or "<text>".
    const std::string& Origin() const { return origin_; }
    std::ostream& Out() { return out_; }
    bool StartHost();
    void KeepWorkState() { keepWorkState_ = true; }
    bool Fail(const std::string& message);
    // Fails with the running verb's usage line.
    bool FailUsage();
    // Plays the script's next lines while `holds` is true, as the user's hand inside
    // a modal dialog. False when a line failed (the script then stops) or the
    // script ended first, which fails the scenario at its script-dialog.
    bool PlayWhile(const std::function<bool()>& holds);
    static std::string Rest(std::istringstream& in);

    // An optional whole number within [min, max]: absent leaves the value as it was;
    // anything but such a number, also one out of range, is false.
    template <typename T>
    static bool OptionalNumber(std::istringstream& in, T& value, T min = std::numeric_limits<T>::min(),
                               T max = std::numeric_limits<T>::max())
    {
        std::string word;
        if (!(in >> word)) return true;
        T read {};
        if (!ReadWholeNumber(word, read) || read < min || read > max) return false;
        value = read;
        return true;
    }

    // A line that left something for later (an answer, a point in the exchange
    // file), until the host or the add-on took it.
    struct LeftLine
    {
        int line = 0;
        std::string text;
    };

private:
    // What waits in one queue, oldest first; the requests it had served at the
    // last look, and the last line it took.
    struct Waiting
    {
        std::deque<LeftLine> lines;
        std::size_t served = 0;
        std::optional<LeftLine> lastTaken;
    };

    bool RunLine(const std::string& line);
    void RunPostedCommands();
    // Fails naming each click the host refused while the line played.
    bool NothingRefused();
    // The next line to run, without blanks before it; false at the end.
    bool NextLine(std::string& line);
    bool FailAt(int line, const std::string& message);
    // Drops from the queue what the host or the add-on has taken since the last look.
    Waiting& Look(const std::string& queue);
    // Fails for each line whose answer or point still waits.
    bool NothingLeft();
    // Fails for each annotation that waited in the exchange file and is no longer
    // in it once the file was replaced whole; those still in it wait on.
    bool NoAnnotationLost(const std::deque<LeftLine>& waitingBefore);

    Host::Options options_;
    std::ostream& out_;
    WorkFolderLock workFolderLock_;
    std::unique_ptr<Host> host_;
    ScenarioVerbs verbs_;
    std::string origin_;
    int lineNumber_ = 0;
    std::istringstream* lines_ = nullptr;
    bool failed_ = false;
    bool keepWorkState_ = false;
    int modalDepth_ = 0;
    const UsableVerb* running_ = nullptr;
    std::map<std::string, Waiting> waiting_;
    // Clicks the host refused while a line played: a scripted answer or a click
    // while an input waits reaches only what a user could reach.
    std::vector<std::string> refusals_;
};

}  // namespace SimHost
