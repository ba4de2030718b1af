#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "DG/DG.hpp"
#include "Scenario.hpp"

namespace
{

SimHost::Host::Options AddOnOptions()
{
    SimHost::Host::Options options;
    options.addOnPath = SURVANTO_APX_PATH;
    return options;
}

// A scenario answers the save-file dialogs to come, in order. No dialog comes
// within the scenario, so it fails with each answer's line; the dialogs shown
// after it take the answers still queued.
TEST(ScenarioVerbs, AnswerFileQueuesTheUsersChoice)
{
    DG::ForgetAllDialogs();
    std::ostringstream out;
    SimHost::Scenario scenario(AddOnOptions(), out);
    ASSERT_TRUE(scenario.RunText("start\n")) << out.str();
    EXPECT_FALSE(scenario.RunText("answer-file cancel\nanswer-file report.txt\nanswer-file /tmp/other.txt\n", "answers"));
    EXPECT_EQ(out.str(), "answers:1: answer-file cancel was never taken: no save-file dialog came for it\n"
                         "answers:2: answer-file report.txt was never taken: no save-file dialog came for it\n"
                         "answers:3: answer-file /tmp/other.txt was never taken: no save-file dialog came for it\n");
    IO::Location chosen;
    EXPECT_FALSE(DGGetSaveFile(&chosen, 0, nullptr, nullptr, nullptr, "first"));
    ASSERT_TRUE(DGGetSaveFile(&chosen, 0, nullptr, nullptr, nullptr, "second"));
    EXPECT_EQ(chosen.ToPath(), scenario.GetHost()->WorkFolder() + "/report.txt");
    ASSERT_TRUE(DGGetSaveFile(&chosen, 0, nullptr, nullptr, nullptr, "third"));
    EXPECT_EQ(chosen.ToPath(), "/tmp/other.txt");
    EXPECT_FALSE(DGGetSaveFile(&chosen, 0, nullptr, nullptr, nullptr, "unanswered"));
    EXPECT_EQ(DG::RecordedFileDialogs().size(), 4u);
    DG::ForgetAllDialogs();
}

// What a scenario leaves for later must be taken by its end: an answer to a
// dialog, alert or input, a point written to the exchange file. Each one left
// fails the scenario with its line; one the host took passes, also when the
// add-on is unloaded afterwards. Answers are taken in the order given, so the
// later of two answers is the one left.
TEST(ScenarioVerbs, AHalfPlayedScenarioFailsNamingWhatWasLeft)
{
    const std::string never = " was never taken: ";
    const std::string noOrigin = "annotation {h-1} 2 3 4 0\nwait-newp\n";
    const std::string keptRaw = "exchange-raw <Annotations><Annotation><Element type=\"point\" uuid=\"{h-5}\"><Point3d>2 3 4 "
                                "0</Point3d><Origin3d>0 0 0 0</Origin3d></Element></Annotation></Annotations>\n";
    const struct
    {
        std::string text;
        std::vector<std::string> left;
    } cases[] = {
        {"start\nnew-project\nanswer-alert 2\n", {"3: answer-alert 2" + never + "no alert came for it"}},
        {"start\nnew-project\nanswer-alert 1\nanswer-alert 2\n" + noOrigin,
         {"4: answer-alert 2" + never + "no alert came for it"}},
        {"start\nnew-project\nanswer-alert 1\n" + noOrigin + "free\n", {}},
        {"start\nanswer-dialog 32520 close 1\n", {"2: answer-dialog 32520 close 1" + never + "no modal dialog came for it"}},
        {"start\nanswer-file report.txt\n", {"2: answer-file report.txt" + never + "no save-file dialog came for it"}},
        {"start\nanswer-folder fotos\n", {"2: answer-folder fotos" + never + "no folder browser came for it"}},
        {"start\nanswer-open scan.e57\n", {"2: answer-open scan.e57" + never + "no file dialog came for it"}},
        {"start\npick 1 2 3\npick-polygon 0 0 1 0 1 1\npick-click 32450 20\n",
         {"2: pick 1 2 3" + never + "no input came for it", "3: pick-polygon 0 0 1 0 1 1" + never + "no input came for it",
          "4: pick-click 32450 20" + never + "no input came for it"}},
        {"start\ncancel-progress-at 1\n", {"2: cancel-progress-at 1" + never + "no cancel query came so far"}},
        {"start\nnew-project\nannotation {h-2} 2 3 4 0 0 0 0 0\n",
         {"3: annotation {h-2} 2 3 4 0 0 0 0 0" + never + "the add-on did not import it from the exchange file"}},
        {"start\nnew-project\nannotation {h-3} 2 3 4 0 0 0 0 0\nexchange-raw <Annotations></Annotations>\n",
         {"3: annotation {h-3} 2 3 4 0 0 0 0 0" + never +
          "exchange-raw at line 4 replaced the exchange file without it before the add-on imported it"}},
        {"start\nnew-project\nannotation {h-5} 2 3 4 0 0 0 0 0\n" + keptRaw + "wait-newp\n", {}},
        {"start\nnew-project\nmenu 32500\nscript-dialog 32520\nclick 32450 25\nexpect-dialog 32520 = open\n",
         {"4: script-dialog 32520 was left open: the scenario ended inside the dialog line 5 opened, before a click closed it"}},
    };
    for (const auto& c : cases)
    {
        std::ostringstream out;
        {
            SimHost::Scenario scenario(AddOnOptions(), out);
            EXPECT_EQ(scenario.RunText(c.text, "case"), c.left.empty()) << c.text << out.str();
        }
        std::string said;
        for (const std::string& left : c.left) said += "case:" + left + "\n";
        EXPECT_EQ(out.str(), said) << c.text;
    }
    DG::ForgetAllDialogs();
}

// A mistyped verb, tool, item name or dialog number is named with the nearest
// names there are; a name near none says where the names are.
TEST(ScenarioVerbs, AMisspeltNameIsToldWithTheNearestNames)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"clik 32450 14\n", "case:1: unknown action 'clik'; the nearest: click"},
        {"answer-alret 1\n", "case:1: unknown action 'answer-alret'; the nearest: answer-alert"},
        {"frobnicate\n", "case:1: unknown action 'frobnicate'; survanto-host --verbs lists the actions"},
        {"tool wal\n", "case:1: unknown tool 'wal'; the nearest: wall"},
        {"start\nnew-project\nmenu 32500\nclick 32450 Promt\n",
         "case:4: dialog 32450 has no item named 'Promt'; the nearest: Prompt"},
        {"start\nnew-project\nmenu 32500\nset-item 32450 prompt 1\n",
         "case:4: dialog 32450 has no item named 'prompt'; the nearest: Prompt"},
        {"start\nnew-project\nmenu 32500\nclick 32450 Sill\n",
         "case:4: dialog 32450 has no item named 'Sill'; the nearest: SillDepth, SillDepthLabel, SillHeightLabel, SillThickness"},
        {"start\nnew-project\nmenu 32500\nexpect-item 32450 PromtItem = 0\n",
         "case:4: dialog 32450 has no item named 'PromtItem'; the nearest: Prompt"},
        {"start\nexpect item 32450 Promt text = x\n",
         "case:2: unknown fact 'item 32450 Promt text': dialog 32450 has no item named 'Promt'; the nearest: Prompt"},
        {"start\nclick 32415 Shot\n", "case:2: dialog 32415 has no named items: give item Shot by its number"},
        {"start\nnew-project\nmenu 32500\nclick 32540 14\n",
         "case:4: there is no dialog 32540 (the nearest: 32450): item 14 cannot be reached"},
        {"start\nnew-project\nmenu 32500\nprint-dialog 32540\n", "case:4: there is no dialog 32540 (the nearest: 32450)"},
    };
    for (const auto& c : cases)
    {
        std::ostringstream out;
        {
            SimHost::Scenario scenario(AddOnOptions(), out);
            EXPECT_FALSE(scenario.RunText(c.text, "case")) << c.text;
        }
        EXPECT_EQ(out.str(), std::string(c.message) + "\n") << c.text;
    }
    DG::ForgetAllDialogs();
}

// Every verb has its usage line, which starts with its name; a verb that fails
// for want of its arguments says that line.
TEST(ScenarioVerbs, EveryVerbHasItsUsageLine)
{
    const SimHost::ScenarioVerbs verbs = SimHost::AllScenarioVerbs();
    for (const auto& [name, verb] : verbs.All())
    {
        EXPECT_TRUE(verb.usage == name || verb.usage.rfind(name + " ", 0) == 0) << name << ": " << verb.usage;
        EXPECT_TRUE(verb.run) << name;
    }
    for (const char* verb : {"add-storey", "name-storey", "storey-numbers-from-one", "front-window", "add-layer", "hide-layer",
                             "lock-element", "unlock-element", "user-edit", "user-delete", "user-copy", "user-place"})
        EXPECT_NE(verbs.Find(verb), nullptr) << verb;

    std::ostringstream out;
    {
        SimHost::Scenario scenario(AddOnOptions(), out);
        EXPECT_FALSE(scenario.RunText("start\nmenu\n", "case"));
    }
    EXPECT_EQ(out.str(), "case:2: menu <menu id> [item]\n");
}

TEST(ScenarioVerbs, BadTeamworkAndFileAnswersFailWithTheirLine)
{
    const struct
    {
        const char* text;
        int failingLine;
    } cases[] = {
        {"start\nanswer-file\n", 2},
        {"start\nteamwork-user 1 anna\n", 2},
        {"start\nnew-project\nteamwork-user anna\n", 3},
        {"start\nnew-project\nteamwork-user 2\n", 3},
        {"start\nnew-project\nteamwork-user 40000 anna\n", 3},
    };
    for (const auto& c : cases)
    {
        std::ostringstream out;
        {
            SimHost::Scenario scenario(AddOnOptions(), out);
            EXPECT_FALSE(scenario.RunText(c.text, "case")) << c.text;
        }
        EXPECT_EQ(out.str().rfind("case:" + std::to_string(c.failingLine) + ": ", 0), 0u) << c.text << out.str();
    }
}

// The host hides or disables the main palette with its own windows: no click or
// change of the user reaches the add-on then, the palettes fact shows the state,
// and once the host shows or enables the palette again the same click works.
TEST(ScenarioVerbs, APaletteTheHostHidOrDisabledTakesNoClick)
{
    const std::string palette = "32450/503/{995CF970-972B-11E0-AA80-0800200C9A66}";
    struct Case
    {
        const char* off;
        const char* on;
        const char* state;  // of the palette while off, in the palettes fact
        const char* why;
    };
    const Case cases[] = {
        {"disable", "enable", "disabled", "palette 32450 is disabled"},
        {"hide", "show", "enabled", "palette 32450 is hidden"},
    };
    for (const Case& c : cases)
    {
        std::ostringstream out;
        SimHost::Scenario scenario(AddOnOptions(), out);
        ASSERT_TRUE(scenario.RunText("tool 1\nstart\nnew-project\nmenu 32500\nexpect palettes = " + palette +
                                     "/enabled\npalette-control 32450 " + c.off + "\nexpect palettes = " + palette + "/" +
                                     c.state + "\n"))
            << out.str();
        EXPECT_FALSE(scenario.RunText("click 32450 18\n", "click")) << c.off;
        EXPECT_FALSE(scenario.RunText("set-item 32450 17 1\n", "set")) << c.off;
        EXPECT_FALSE(scenario.RunText("double-click 32450 18\n", "double")) << c.off;
        const std::string said = out.str();
        EXPECT_NE(said.find(std::string("click:1: ") + c.why + ": item 18 cannot be reached\n"), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("set:1: ") + c.why + ": item 17 cannot be reached\n"), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("double:1: ") + c.why + ": item 18 cannot be reached\n"), std::string::npos) << said;
        EXPECT_TRUE(scenario.RunText("expect item 32450 18 value = 0\nexpect item 32450 17 value = 0\n"
                                     "expect item 32450 27 text = Survanto Funktion wählen\n"
                                     "palette-control 32450 " +
                                     std::string(c.on) + "\nexpect palettes = " + palette +
                                     "/enabled\nclick 32450 18\nexpect item 32450 27 text = Wand-Startpunkt messen\n"))
            << c.off << "\n"
            << out.str();
    }
}

// A list on a palette the host hid or disabled takes no click either: click-row
// and click-header fail as a click does, and the list keeps its selection and
// its order until the host shows or enables the palette again.
TEST(ScenarioVerbs, AListOnAPaletteTheHostHidOrDisabledTakesNoClick)
{
    constexpr short ImportPalette = 32465;
    const struct
    {
        void (*off)(short);
        void (*on)(short);
        const char* why;
    } cases[] = {
        {DG::DisablePalette, DG::EnablePalette, "palette 32465 is disabled"},
        {DG::HidePalette, DG::ShowPalette, "palette 32465 is hidden"},
    };
    const std::string header = "expect header 32465 12 = Ausführen | #32655 | Varo Job ";
    for (const auto& c : cases)
    {
        std::ostringstream out;
        SimHost::Scenario scenario(AddOnOptions(), out);
        ASSERT_TRUE(scenario.RunText("start\nnew-project\nwrite-orthophoto-job jobs Boden horizontal 2 1 1 8\n"
                                     "write-orthophoto-job jobs Fassade vertical 2 1 1 8\nmenu 32500\nclick 32450 81\n"
                                     "answer-folder jobs\nclick 32465 5\n"))
            << out.str();
        c.off(ImportPalette);
        EXPECT_FALSE(scenario.RunText("click-row 32465 12 1\n", "row")) << c.why;
        EXPECT_FALSE(scenario.RunText("click-header 32465 12 3\n", "header")) << c.why;
        const std::string said = out.str();
        EXPECT_NE(said.find(std::string("row:1: ") + c.why + ": item 12 cannot be reached\n"), std::string::npos) << said;
        EXPECT_NE(said.find(std::string("header:1: ") + c.why + ": item 12 cannot be reached\n"), std::string::npos) << said;
        EXPECT_TRUE(scenario.RunText("expect rows 32465 12 = 2 rows, 0 selected\n" + header +
                                     "^ | Ziel Typ | Ziel Name | #32656 | Ebene\nexpect row 32465 12 1 = [ ] | - | Boden | "
                                     "Geschoss | 0. Erdgeschoss | #32656 | Boden\n"))
            << c.why << "\n"
            << out.str();
        c.on(ImportPalette);
        EXPECT_TRUE(scenario.RunText("click-row 32465 12 1\nexpect rows 32465 12 = 2 rows, 1 selected\n"
                                     "click-header 32465 12 3\n" +
                                     header + "v | Ziel Typ | Ziel Name | #32656 | Ebene\n"))
            << c.why << "\n"
            << out.str();
    }
    DG::ForgetAllDialogs();
}

// A scripted answer and a click while an input waits reach only what a user could
// reach: a click on an item the dialog does not have fails at the line it played in.
TEST(ScenarioVerbs, AScriptedClickOnWhatAUserCannotReachFailsTheScenario)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"tool 9\nstart\nnew-project\nmenu 32500\nclick 32450 14\npick 3 1 0\npick-click 32445 99\n"
         "pick-polygon 1 0 5 0 5 2 1 2\nannotation {r1} 1 0 0 0 2 2 1.5 0\nwait-newp\nannotation {r2} 5 0 0 0 2 2 1.5 0\n"
         "wait-newp\nannotation {r3} 2 2 2 0 2 2 1.5 0\nwait-newp\n",
         "case:14: click on item 99 of dialog 32445 refused: no item 99 on dialog 32445"},
        {"tool 45\nstart\nnew-project\nmenu 32500\nclick 32450 14\nadd-fill 2 3 6 3 6 6 2 6\nadd-hotspot 2 3\n"
         "select 1 2\nanswer-dialog 32427 text 4 \"Rahmen\" click 99 close 1\nset-item 32426 6 2\n",
         "case:10: click on item 99 of dialog 32427 refused: no item 99 on dialog 32427"},
    };
    for (const auto& c : cases)
    {
        std::ostringstream out;
        {
            SimHost::Scenario scenario(AddOnOptions(), out);
            EXPECT_FALSE(scenario.RunText(c.text, "case")) << c.text;
        }
        EXPECT_EQ(out.str().substr(0, out.str().find('\n')), c.message) << out.str();
    }
    DG::ForgetAllDialogs();
}

}  // namespace
