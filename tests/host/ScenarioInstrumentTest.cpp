#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DG/DG.hpp"
#include "Scenario.hpp"
#include "TempFolder.hpp"
#include "Waiting.hpp"
#include "Win/WindowMessages.hpp"

namespace fs = std::filesystem;

namespace
{

bool Connected()
{
    for (const DG::AlertRecord& alert : DG::RecordedAlerts())
        if (alert.text1.ToUtf8() == "Geräte verbunden.") return true;
    return false;
}

int StartedProcess(const fs::path& log)
{
    std::ifstream in(log);
    std::string word;
    int process = 0;
    in >> word >> process;
    return word == "pid" ? process : 0;
}

// "Ja" starts the instrument application, which tells at once that its devices are
// connected; the host serves that event as soon as it is idle, here before the
// scenario's next line. The await that follows finds the event come.
TEST(ScenarioInstrument, AnEventServedBeforeTheAwaitCounts)
{
    TempFolder installed;
    fs::copy_file(INSTRUMENT_APPLICATION_PATH, fs::path(installed.path()) / "Orbolink.exe");
    std::ofstream(fs::path(installed.path()) / "instrument.script") << "send 14 1\n";
    DG::ClearRecordedAlerts();
    std::ostringstream out;
    SimHost::Host::Options options;
    options.addOnPath = SURVANTO_APX_PATH;
    SimHost::Scenario scenario(options, out);
    ASSERT_TRUE(scenario.RunText("start\nclose-project\nregistry HKEY_LOCAL_MACHINE\\SOFTWARE\\Quintair\\Orbolink InstallDir " +
                                 installed.path() + "/\nanswer-alert 1\nmenu 32500\n"))
        << out.str();
    SimHost::Host& host = *scenario.GetHost();
    const bool served = WaitUntil([&] {
        Win::WaitForWindowMessage(50);
        host.RunPendingCommands();
        return Connected();
    });
    const int process = StartedProcess(fs::path(installed.path()) / "instrument.log");
    EXPECT_TRUE(served) << "the application's event never came";
    if (served)
    {
        EXPECT_TRUE(scenario.RunText("await-instrument-event 2000\n")) << out.str();
        // Its own events are the scenario's: no application event is left to await.
        EXPECT_FALSE(scenario.RunText("instrument-event 14 1\nawait-instrument-event 300\n"));
    }
    if (process != 0)
    {
        kill(process, SIGTERM);
        waitpid(process, nullptr, 0);
    }
    DG::ClearRecordedAlerts();
}

}  // namespace
