/*
 * Scripts the user's answers to modal dialogs. The answer-dialog and script-dialog verbs queue a
 * DialogAnswer on the host and install a modal answerer, and each modal dialog that opens then
 * takes the oldest queued answer. A stepped answer sets texts, selects entries, clicks items and
 * writes item pictures, then returns its closing item; a scripted answer plays the scenario while
 * the dialog stays open. Errors met while answering are kept on the host rather than failing the
 * step, and AddDialogAnswerFacts reports them under "dialog-answers".
 */
#include "DialogAnswers.hpp"

#include <sstream>

#include "DG/DG.hpp"
#include "Graphics/PngWriter.hpp"
#include "PaletteVerbs.hpp"
#include "ProjectFile.hpp"

namespace SimHost
{

namespace
{

// Fails with the reason WhyDialogIsNotOpen gives, or when DG::UpdateUserItem draws nothing for the
// item; otherwise the PNG goes to the file's WorkPath, and the writer puts its own message in
// error if it fails.
bool WritePicture(const Host& host, short dialog, short item, const std::string& file, std::string& error)
{
    if (std::string why = WhyDialogIsNotOpen(dialog); !why.empty())
    {
        error = std::move(why);
        return false;
    }
    const NewDisplay::NativeImage* picture = DG::UpdateUserItem(dialog, item);
    if (picture == nullptr)
    {
        error = "no user item " + std::to_string(item) + " drawn on dialog " + std::to_string(dialog);
        return false;
    }
    return NewDisplay::WritePngFile(*picture, WorkPath(host, file), &error);
}

// A text step takes the rest of its quoted text.
bool ReadQuoted(std::istringstream& in, std::string& text)
{
    in >> std::ws;
    // Without an opening quote the step is rejected. Without a closing quote, getline takes the
    // rest of the line, and ReadAnswer then fails because no close step follows.
    if (in.get() != '"') return false;
    return static_cast<bool>(std::getline(in, text, '"'));
}

// Reads the dialog id first and succeeds only on reaching "close <item>" with nothing after it;
// every other action needs an item number and must be text, select, picture or click. For example
// 32 text 3 "a b" click 5 close 1 gives the steps text 3 "a b" and click 5, with closing item 1;
// the close step itself is not stored.
bool ReadAnswer(std::istringstream& args, DialogAnswer& answer)
{
    if (!(args >> answer.dialog)) return false;
    for (std::string action; args >> action;)
    {
        DialogAnswer::Step step;
        step.action = action;
        if (!(args >> step.item)) return false;
        if (action == "close")
        {
            answer.closing = step.item;
            return Scenario::Rest(args).empty();
        }
        if (action == "text" && !ReadQuoted(args, step.argument)) return false;
        if ((action == "select" || action == "picture") && !(args >> step.argument)) return false;
        // Allowing at most four digits keeps std::stoi in PlayStep in range and the entry
        // non-negative; a successful >> never yields an empty word.
        if (action == "select" &&
            (step.argument.size() > 4 || step.argument.find_first_not_of("0123456789") != std::string::npos))
            return false;
        if (action != "text" && action != "select" && action != "picture" && action != "click") return false;
        answer.steps.push_back(step);
    }
    return false;
}

bool PlayStep(Host& host, const DG::Dialog& dialog, const DialogAnswer::Step& step, std::string& error)
{
    const short id = dialog.resourceId;
    if (step.action == "text") DG::SetItemText(id, step.item, GS::UniString(step.argument));
    if (step.action == "select") DG::ChangeItem(id, step.item, std::stoi(step.argument));
    if (step.action == "click") DG::ClickItem(id, step.item);
    return step.action != "picture" || WritePicture(host, id, step.item, step.argument, error);
}

// The script plays while the dialog is open and no click has closed it.
short PlayScripted(Host& host, Scenario& scenario, DG::Dialog& dialog)
{
    // A dialog closed by a clicked item or an abort counts as answered. Only when PlayWhile
    // returns false and neither of these is recorded is the dialog reported as left open.
    const bool closed =
        scenario.PlayWhile([&dialog] { return dialog.open && dialog.closingItem == 0 && !dialog.abortRequested; });
    if (!closed && dialog.closingItem == 0 && !dialog.abortRequested)
        host.dialogAnswerErrors_.push_back("dialog " + std::to_string(dialog.resourceId) + " was left open");
    // When there is no closing item, as after an abort, the dialog gets DG::Cancel.
    return dialog.closingItem != 0 ? dialog.closingItem : static_cast<short>(DG::Cancel);
}

short Answer(Host& host, Scenario& scenario, DG::Dialog& dialog)
{
    if (host.dialogAnswers_.empty()) return DG::Cancel;
    // The oldest answer is removed before its dialog id is checked. A mismatch therefore uses it
    // up, and the next dialog takes the answer after it.
    const DialogAnswer answer = host.dialogAnswers_.front();
    host.dialogAnswers_.pop_front();
    if (answer.dialog != dialog.resourceId)
    {
        host.dialogAnswerErrors_.push_back("dialog " + std::to_string(dialog.resourceId) + " opened where " +
                                           std::to_string(answer.dialog) + " was answered");
        return DG::Cancel;
    }
    if (answer.scripted) return PlayScripted(host, scenario, dialog);
    // A failing step is recorded and the later steps still play; the closing item is returned
    // either way.
    for (const DialogAnswer::Step& step : answer.steps)
    {
        std::string error;
        if (!PlayStep(host, dialog, step, error)) host.dialogAnswerErrors_.push_back(error);
    }
    return answer.closing;
}

}  // namespace

void AddDialogAnswerVerbs(ScenarioVerbs& verbs)
{
    // Each call queues one answer, so several calls in a row answer dialogs in the order they
    // open; every call installs the same answerer again.
    verbs.Add("answer-dialog <dialog> [text <item> \"<text>\"] [select <list> <entry>] [click <item>] "
              "[picture <item> <file.png>] ... close <item>",
              [](Scenario& s, std::istringstream& args) {
                  Host* host = s.GetHost();
                  if (host == nullptr) return s.Fail("this action needs a started host");
                  DialogAnswer answer;
                  if (!ReadAnswer(args, answer)) return s.FailUsage();
                  host->dialogAnswers_.push_back(answer);
                  DG::SetModalAnswerer([host, &s](DG::Dialog& dialog) { return Answer(*host, s, dialog); });
                  return true;
              });
    verbs.Add("script-dialog <dialog>", [](Scenario& s, std::istringstream& args) {
        Host* host = s.GetHost();
        if (host == nullptr) return s.Fail("this action needs a started host");
        DialogAnswer answer;
        answer.scripted = true;
        if (!(args >> answer.dialog) || !Scenario::Rest(args).empty()) return s.FailUsage();
        host->dialogAnswers_.push_back(answer);
        DG::SetModalAnswerer([host, &s](DG::Dialog& dialog) { return Answer(*host, s, dialog); });
        return true;
    });
    verbs.Add("item-picture <dialog> <item> <file.png>", [](Scenario& s, std::istringstream& args) {
        Host* host = s.GetHost();
        if (host == nullptr) return s.Fail("this action needs a started host");
        short dialog = 0, item = 0;
        std::string file, error;
        if (!(args >> dialog >> item >> file) || !Scenario::Rest(args).empty()) return s.FailUsage();
        return WritePicture(*host, dialog, item, file, error) || s.Fail(error);
    });
}

void AddDialogAnswerFacts(const Host& host, Facts& facts)
{
    std::string text;
    // Gives for instance "2 left; dialog 5 was left open", or "none left" when nothing is queued
    // and no error was kept.
    if (!host.dialogAnswers_.empty()) text = std::to_string(host.dialogAnswers_.size()) + " left";
    for (const std::string& error : host.dialogAnswerErrors_) text += (text.empty() ? "" : "; ") + error;
    facts["dialog-answers"] = text.empty() ? "none left" : text;
}

}  // namespace SimHost
