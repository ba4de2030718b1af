/*
 * Gives a started host the instrument application's side of its desktop: a message folder of its
 * own under the temporary directory, the registry file in the work folder, and a listener for the
 * message broadcast to the application. The constructor sets the folder and registry file before
 * it makes the listener; the destructor drops the listener first, then clears both settings and
 * removes the folder. Scenario verbs broadcast events, wait for the host's event loop to serve
 * one, and set registry values. Commands drains the listener into a kept list, so the
 * instrument-commands fact shows every command heard while the link lives.
 */
#include "InstrumentLink.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "Win/Registry.hpp"
#include "Win/WinStandIns.hpp"
#include "Win/WindowMessages.hpp"

namespace fs = std::filesystem;

namespace SimHost
{

namespace
{

constexpr const char* ToApplicationMessage = "WM_EXTAPP_TO_QUINTAIR_MESSAGE";
constexpr const char* FromApplicationMessage = "WM_QUINTAIR_TO_EXTAPP_MESSAGE";
// Only a guard against a hang: the wait ends as soon as an event comes.
constexpr int DefaultWaitMs = 30000;

// Socket paths are short (108 bytes), so the folder lies in /tmp, not in the work folder.
std::string MakeMessageFolder()
{
    // mkdtemp replaces the six X's in place and makes the folder. When it fails, the empty result
    // leaves the message folder unset, and the destructor then removes nothing.
    std::string pattern = (fs::temp_directory_path() / "survanto-desktop-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Wraps a verb body so that it runs only when the scenario has a started host; otherwise the verb
// fails with one shared message.
ScenarioVerb WithHost(std::function<bool(Scenario&, Host&, std::istringstream&)> body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        return host != nullptr ? body(scenario, *host, args) : scenario.Fail("this action needs a started host");
    };
}

// An event the event loop served while an earlier line ran it counts as come: the
// host serves events as soon as it is idle, so it may well be there before the wait.
bool AwaitUnseenEvent(Host& host, std::chrono::milliseconds guard)
{
    const auto end = std::chrono::steady_clock::now() + guard;
    host.RunPendingCommands();
    // seenWindowMessages_ is the served count at the last send or await, so any rise means an
    // unseen event. Example: seen 3 and served 4 returns true without waiting. The deadline is
    // fixed before the loop, so each wake that brings nothing shortens the next wait.
    while (host.ServedWindowMessages() == host.seenWindowMessages_)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (Win::WaitForWindowMessage(static_cast<int>(left.count()))) host.RunPendingCommands();
    }
    return true;
}

}  // namespace

InstrumentLink::InstrumentLink(const std::string& workFolder) : messageFolder_(MakeMessageFolder())
{
    if (!messageFolder_.empty()) Win::SetMessageFolder(messageFolder_);
    Win::SetRegistryFile((fs::path(workFolder) / "registry.txt").string());
    listener_ = std::make_unique<Win::MessageReceiver>(Win::RegisterWindowMessage(ToApplicationMessage));
}

InstrumentLink::~InstrumentLink()
{
    // This is the constructor's order reversed: the listener goes before the folder is cleared and
    // removed.
    listener_.reset();
    Win::SetRegistryFile({});
    if (messageFolder_.empty()) return;
    Win::SetMessageFolder({});
    std::error_code ec;
    fs::remove_all(messageFolder_, ec);
}

bool InstrumentLink::SendEvent(std::uint64_t code, std::uint64_t argument)
{
    return Win::PostMessage(Win::HWND_BROADCAST, Win::RegisterWindowMessage(FromApplicationMessage), code, argument);
}

std::vector<std::string> InstrumentLink::Commands() const
{
    // Draining into the mutable heard_ lets a const caller gather. Every call lists all the
    // commands heard so far, not just the new ones.
    for (const Win::WindowMessage& message : listener_->TakeWaiting()) heard_.push_back(message);
    std::vector<std::string> commands;
    for (const Win::WindowMessage& m : heard_)
        commands.push_back(std::to_string(m.firstParameter) + "/" + std::to_string(m.secondParameter));
    return commands;
}

void AddInstrumentVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("instrument-event <code> <argument>", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  std::uint64_t code = 0, argument = 0;
                  if (!(args >> code >> argument) || !Scenario::Rest(args).empty()) return s.FailUsage();
                  if (!InstrumentLink::SendEvent(code, argument)) return s.Fail("the event could not be sent");
                  // The host serves the event at once, and everything served is then marked seen,
                  // so a following await waits for a new event instead of returning on this one.
                  host.RunPendingCommands();
                  // The scenario's own event is no event of a started application to await.
                  host.seenWindowMessages_ = host.ServedWindowMessages();
                  return true;
              }));
    verbs.Add("await-instrument-event [ms]", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  int ms = DefaultWaitMs;
                  if (!Scenario::OptionalNumber(args, ms, 1, 600000)) return s.FailUsage();
                  if (!AwaitUnseenEvent(host, std::chrono::milliseconds(ms)))
                      return s.Fail("no event came within " + std::to_string(ms) + " ms");
                  host.seenWindowMessages_ = host.ServedWindowMessages();
                  return true;
              }));
    verbs.Add("registry <key> <name> <text>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  std::string key, name;
                  args >> key >> name;
                  const std::string text = Scenario::Rest(args);
                  return (!key.empty() && !name.empty() && Win::SetRegistryValue(key, name, text)) ||
                         s.Fail("registry <key> <name> <text>: a text without tabs and line breaks");
              }));
}

void AddInstrumentFacts(const Host& host, Facts& facts)
{
    std::string commands;
    for (const std::string& command : host.Instrument().Commands()) commands += (commands.empty() ? "" : " ") + command;
    facts["instrument-commands"] = commands;
}

}  // namespace SimHost
