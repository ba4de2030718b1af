#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "DG/DG.hpp"

// The dialog manager's state, shared by the files of the stand-in.
namespace DG::Model
{

struct State
{
    std::map<short, std::unique_ptr<Dialog>> dialogs;
    ModalAnswerer answerer;
    std::vector<AlertRecord> alerts;
    std::deque<short> alertAnswers;
    std::deque<FileAnswer> fileAnswers;
    std::vector<FileDialogRecord> fileDialogs;
    std::deque<FileAnswer> folderAnswers;
    std::vector<FolderDialogRecord> folderDialogs;
    RefusalReporter refusalReporter;  // kept while dialogs are forgotten: it belongs to the test program
};

State& The();
Dialog* Lookup(short dialogId);
Item* LookupItem(short dialogId, short itemId);
// Calls the dialog's callback from a copy: closing its own dialog inside it
// drops the dialog's one.
short Send(Dialog& dialog, short message, short item, std::intptr_t data = 0);
// Tells the reporter of a user's action refused, e.g. "click on item 3 of
// dialog 100", with the reason.
void Refuse(const std::string& action, const std::string& why);
// True, after telling the reporter, when the user's hand cannot reach the item.
bool Refused(const std::string& action, short dialogId, short item);
void ForgetTreeViews();
void ForgetFileDialogs();
// Pop-up entries keep a text, an icon and an enabled state each.
void EvenOutEntries(Item& item);

}  // namespace DG::Model
