/*
 * Turns event codes from the instrument side into add-on reactions: connection flags, alerts,
 * palette prompts and report lines. OnInstrumentEvent takes the shared Survanto from theSurvanto,
 * lets RunEventAction pick a handler by code, and then hands the same code to
 * Survanto::OnMeasuredPoint. The three byte flags at file scope are the state shared between
 * events: the two connection flags gate the one-time BothConnectedCommand, and bumpAlertOpen keeps
 * bump alerts from stacking. Commands go back out as a broadcast window message through
 * PostInstrumentCommand.
 */
#include "measuring/InstrumentEvents.hpp"

#include <array>
#include <string>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "GS/CharCode.hpp"
#include "RS/ResourceModule.hpp"
#include "Win/WindowMessages.hpp"
#include "frame/AddOnGlobals.hpp"
#include "frame/StringLists.hpp"
#include "frame/Survanto.hpp"
#include "frame/UInterface.hpp"
#include "framework/CDataRecorder.hpp"
#include "framework/HostAnswer.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"
#include "persistence/ReportData.hpp"

// Set to 1 by code 14 with argument 1, and back to 0 by code 13 with argument 1 or by code 110;
// OnConnected goes on past its palette update only while both this flag and distoConnected are 1.
std::uint8_t instrumentConnected = 0;
std::uint8_t distoConnected = 0;
// Held at 1 while the bump alert is up, so a bump event that arrives while the modal alert is open
// returns at once instead of opening a second alert.
std::uint8_t bumpAlertOpen = 0;

namespace
{

using namespace MainPaletteItems;

// Entries of the alert list.
constexpr std::int32_t TextActiveStation = 6;
constexpr std::int32_t TextBumped = 9;
constexpr std::int32_t ButtonContinue = 14;
constexpr std::int32_t ButtonMeasureStationAgain = 15;
constexpr std::int32_t TextInstrumentLost = 24;
constexpr std::int32_t TextDistoLost = 25;
constexpr std::int32_t TextInstrumentConnected = 28;
constexpr std::int32_t TextDistoConnected = 29;
constexpr std::int32_t TextTiltCalibrated = 68;

// Arguments of the connection codes.
constexpr std::uint64_t Instrument = 1;
constexpr std::uint64_t Disto = 2;

// Posted with the lost device as its argument when the user picks the first button of the
// connection-lost alert.
constexpr std::uint64_t RestoreConnectionCommand = 16;
// Posted with argument 0 the first time both connection flags are 1 for a Survanto.
constexpr std::uint64_t BothConnectedCommand = 14;

// ShowAlert's answer when the user picks the alert's first button (button1).
constexpr std::int16_t FirstButton = 1;
// The most characters ReadLine is asked to write; the zeroed buffer holds two more than that.
constexpr std::size_t PromptLineCapacity = 198;

// Title, text and button values are entries of the alert string list in the current resource
// module; slots not given are NoAlertText. Returns the button ShowAlert reports.
std::int16_t Alert(std::int16_t type, std::int32_t title, std::int32_t text, std::int32_t button1,
                   std::int32_t button2 = NoAlertText)
{
    return ShowAlert(type, AlertStringListId, title, text, NoAlertText, button1, button2, NoAlertText, CurrentResourceModule(),
                     AlertStringType);
}

// Any open mode other than Closed counts as open, whether modal or modeless.
bool MainPaletteOpen(const Survanto& survanto) { return survanto.GetOpenMode() != CDialogBase::Closed; }

// With an active station, "measure station again" (first button) sets instrumentBumped and
// refreshItems and redraws the palette; Continue changes nothing.
void OnBumped(Survanto& survanto)
{
    if (bumpAlertOpen != 0) return;
    bumpAlertOpen = 1;
    // Short-circuit: with activeStationId "0" no alert is shown and nothing changes.
    if (survanto.activeStationId != "0" &&
        Alert(AlertError, AlertErrorTitle, TextBumped, ButtonMeasureStationAgain, ButtonContinue) == FirstButton)
    {
        survanto.instrumentBumped = true;
        survanto.refreshItems = true;
        survanto.UpdateMainPalette();
    }
    // Cleared on both paths, so the next bump is handled again.
    bumpAlertOpen = 0;
}

// Example: device 2 sets distoConnected to 0 and shows TextDistoLost; OK then posts command 16
// with argument 2. Any other device only redraws the palette.
void OnConnectionLost(Survanto& survanto, std::uint64_t device)
{
    if (device == Instrument || device == Disto)
    {
        (device == Instrument ? instrumentConnected : distoConnected) = 0;
        const std::int32_t text = device == Instrument ? TextInstrumentLost : TextDistoLost;
        if (Alert(AlertError, AlertErrorTitle, text, AlertOkButton, AlertCancelButton) == FirstButton)
            PostInstrumentCommand(survanto, RestoreConnectionCommand, device);
    }
    survanto.UpdateMainPalette();
}

// The active station's id stands in the warning's "%s".
void WarnOfActiveStation(const Survanto& survanto)
{
    std::u16string text = RS::GetIndString(AlertStringListId, TextActiveStation, CurrentResourceModule()).Units();
    const std::size_t placeholder = text.find(u"%s");
    // Only the first "%s" is replaced; a text without one is shown as read.
    if (placeholder != std::u16string::npos) text.replace(placeholder, 2, survanto.activeStationId.Units());
    ShowTextAlert(AlertWarning, AlertWarningTitle, text);
}

// An unknown device skips the flag and the alert but still reaches the both-connected check below.
void OnConnected(Survanto& survanto, std::uint64_t device)
{
    if (device == Instrument || device == Disto)
    {
        (device == Instrument ? instrumentConnected : distoConnected) = 1;
        Alert(AlertInformation, AlertMessageTitle, device == Instrument ? TextInstrumentConnected : TextDistoConnected,
              AlertOkButton);
    }
    survanto.UpdateMainPalette();
    // Example: the instrument connects while the Disto flag is still 0, so handling stops after
    // the palette redraw.
    if (instrumentConnected == 0 || distoConnected == 0) return;
    // instrumentPromptSent keeps the command to once per Survanto; later connections skip it but
    // still reach the warning.
    if (!survanto.instrumentPromptSent)
    {
        PostInstrumentCommand(survanto, BothConnectedCommand, 0);
        survanto.instrumentPromptSent = true;
    }
    // This warning runs on every connection event that finds both flags set while a station is
    // active.
    if (survanto.activeStationId != "0") WarnOfActiveStation(survanto);
}

void ShowPrompt(const Survanto& survanto, std::int16_t prompt)
{
    // With the palette closed, the prompt is dropped rather than queued.
    if (MainPaletteOpen(survanto))
        DG::SetItemText(Survanto::MainPaletteDialogId, PromptItem,
                        RS::GetIndString(PromptStringListId, prompt, CurrentResourceModule()));
}

void ShowCalibrationError(const Survanto& survanto, std::int16_t prompt)
{
    // These errors are shown only while the palette is open, like the prompts.
    if (!MainPaletteOpen(survanto)) return;
    ShowTextAlert(AlertError, AlertErrorTitle, RS::GetIndString(PromptStringListId, prompt, CurrentResourceModule()).Units());
}

// Each step is mapped to an entry of the prompt string list. Steps 2 and 3 appear as modal errors,
// the other listed steps as palette text, and unlisted steps are ignored.
void OnQuickCalibration(const Survanto& survanto, std::uint64_t step)
{
    switch (step)
    {
        case 1: ShowPrompt(survanto, 118); break;
        case 2: ShowCalibrationError(survanto, 119); break;
        case 3: ShowCalibrationError(survanto, 120); break;
        case 11: ShowPrompt(survanto, 121); break;
        case 12: ShowPrompt(survanto, 122); break;
        case 13: ShowPrompt(survanto, 123); break;
        case 21: ShowPrompt(survanto, 124); break;
        case 22: ShowPrompt(survanto, 125); break;
        case 23: ShowPrompt(survanto, 126); break;
        default: break;
    }
}

// Codes 15 and 111 only redraw the palette, and 32 and 34 share one alert. Code 39 reads the
// prompt file only in debug mode, and 110 clears both connection flags. Unlisted codes do nothing
// here.
void RunEventAction(Survanto& survanto, std::uint64_t code, std::uint64_t argument)
{
    switch (code)
    {
        case 12: OnBumped(survanto); break;
        case 13: OnConnectionLost(survanto, argument); break;
        case 14: OnConnected(survanto, argument); break;
        case 15:
        case 111: survanto.UpdateMainPalette(); break;
        case 32:
        case 34: Alert(AlertInformation, AlertInformationTitle, TextTiltCalibrated, AlertOkButton); break;
        case 39:
            if (measuringState.debugMode != 0) ReadInstrumentPromptFile(survanto);
            break;
        case 42: OnQuickCalibration(survanto, argument); break;
        case 110:
            instrumentConnected = 0;
            distoConnected = 0;
            survanto.UpdateMainPalette();
            break;
        default: break;
    }
}

}  // namespace

void OnInstrumentEvent(std::uint64_t code, std::uint64_t argument)
{
    Survanto* survanto = theSurvanto.load();
    // Without a Survanto the event is dropped whole, including the OnMeasuredPoint call.
    if (survanto == nullptr) return;
    RunEventAction(*survanto, code, argument);
    // Runs after the action for every code, listed or not, narrowed to 32 bits.
    survanto->OnMeasuredPoint(static_cast<std::int32_t>(code));
}

bool PostInstrumentCommand(Survanto&, std::uint64_t code, std::uint64_t argument)
{
    // Posts to every top-level window without waiting for an answer; the result only says whether
    // posting succeeded.
    return Win::PostMessage(Win::HWND_BROADCAST, extAppToQuintairMessage, code, argument);
}

// The line is written to the report window as it stands: a "%" in it is no format.
void ReadInstrumentPromptFile(Survanto& survanto)
{
    // The prompt file sits in the folder of instrumentTempFile, under its own last name.
    IO::Location path = survanto.instrumentTempFile;
    path.SetLastLocalName("quintairprompt.tmp");
    CDataRecorder recorder(CDataRecorder::EncodingCodePage);
    recorder.SetMode(CDataRecorder::ModeHostFileText);
    recorder.SetPath(path.ToPath().c_str());
    // A nonzero OpenRead result ends the read quietly; nothing is added to the report.
    if (recorder.OpenRead() != 0) return;
    std::array<char, PromptLineCapacity + 2> line {};
    // Only the first line of the file is read.
    recorder.ReadLine(line.data(), PromptLineCapacity);
    recorder.Close();
    // The bytes are decoded as the West European code page before the prefix is added.
    const GS::UniString message(u"Program message: " + GS::CharCodeToUtf16(line.data(), CC_WestEuropean));
    if (measuringState.debugMode != 0) IgnoreHostAnswer(HostWriteReport(("Survanto:    " + message.ToUtf8()).c_str(), false));
    // Appended to the current user's lines before the store, so the line is kept even when the
    // store is refused.
    survanto.report.GetCurrentUserData().lines.Add(message);
    // A refused store keeps the line in the report held here; the next store writes it.
    IgnoreHostAnswer(survanto.SaveReportData());
}
