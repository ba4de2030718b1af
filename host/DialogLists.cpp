/*
 * Reads and drives the list, header and popup items of host dialogs as a user would. Text builders
 * turn rows, header items and popup entries into one-line strings, which ListFact serves as facts
 * and print-list prints. The click-row and click-header verbs first check through ReachableList
 * that the list is in reach, then range-check the row or header against DG's counts. answer-folder
 * queues the next folder dialog's answer, and resize-dialog resizes only along the axes the
 * dialog's grow type allows.
 */
#include "DialogLists.hpp"

#include <iomanip>
#include <sstream>

#include "DG/DG.hpp"
#include "PaletteItemNames.hpp"
#include "PaletteVerbs.hpp"
#include "ProjectFile.hpp"

namespace SimHost
{

namespace
{

// The horizontal click position click-row uses when the verb gives no x.
constexpr short DefaultClickX = 200;

// Check marks, the empty icon and other resources each get their own form. An icon with resource
// id 0 that matches none of them gives an empty string, so CellText falls back to the cell's text.
std::string IconText(const DG::Icon& icon)
{
    if (icon == DG::CheckedIcon) return "[x]";
    if (icon == DG::UncheckedIcon) return "[ ]";
    if (icon == DG::NoIcon) return "-";
    return icon.resourceId == 0 ? "" : "#" + std::to_string(icon.resourceId);
}

std::string CellText(const DG::ListCell& cell)
{
    const std::string icon = IconText(cell.icon);
    return icon.empty() ? cell.text.ToUtf8() : icon;
}

// A row shows as many fields as the larger of the list's tab fields and its cells, with missing
// cells left empty and a leading "*" when the row is selected. A selected row with cells a and b
// under three tab fields reads "* a | b | ".
std::string RowText(const DG::Item& list, const DG::ListRow& row)
{
    std::string text = row.selected ? "*" : "";
    const std::size_t fields = std::max(list.tabFields.size(), row.cells.size());
    for (std::size_t i = 0; i < fields; ++i)
    {
        text += (i == 0 ? (row.selected ? " " : "") : " | ");
        if (i < row.cells.size()) text += CellText(row.cells[i]);
    }
    return text;
}

std::string HeaderText(const DG::Item& list)
{
    std::string text;
    for (const DG::HeaderItem& header : list.headerItems)
    {
        std::string shown = header.text.IsEmpty() ? IconText(header.icon) : header.text.ToUtf8();
        if (header.arrow != 0) shown += header.arrow == 1 ? " v" : " ^";
        text += (text.empty() ? "" : " | ") + shown;
    }
    return text;
}

// Entries are counted up to the longer of the texts and the icons. A disabled entry is wrapped in
// parentheses and the 1-based selected entry gets ">", so entries A and B, with B disabled and
// selected, read "A | >(B)".
std::string PopupText(const DG::Item& item)
{
    std::string text;
    const std::size_t count = std::max(item.entries.size(), item.entryIcons.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        std::string entry = i < item.entries.size() ? item.entries[i].ToUtf8() : std::string();
        if (i < item.entryEnabled.size() && !item.entryEnabled[i]) entry = "(" + entry + ")";
        if (static_cast<std::size_t>(item.selected) == i + 1) entry = ">" + entry;
        text += (text.empty() ? "" : " | ") + entry;
    }
    return text;
}

const DG::Item* FindItem(short dialogId, short itemId)
{
    DG::Dialog* dialog = DG::GetDialog(dialogId);
    return dialog == nullptr ? nullptr : dialog->FindItem(itemId);
}

// Each recorded folder dialog shows as its quoted title and its start path; the result is "none"
// when no folder dialog was recorded.
std::string FolderDialogs()
{
    std::string text;
    for (const DG::FolderDialogRecord& record : DG::RecordedFolderDialogs())
        text += (text.empty() ? "" : ", ") + std::string("\"") + record.title.ToUtf8() + "\" at " + record.start.ToPath();
    return text.empty() ? "none" : text;
}

// Fails the step before the body runs when the scenario has no started host.
ScenarioVerb OnHost(std::function<bool(Scenario&, Host&, std::istringstream&)> body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        return host != nullptr ? body(scenario, *host, args) : scenario.Fail("this action needs a started host");
    };
}

// The list the user's hand reaches as it reaches any item: on an open dialog of
// a palette the host left shown and enabled, shown and enabled itself.
bool ReachableList(Scenario& s, short dialogId, short listItem)
{
    const DG::Item* list = FindItem(dialogId, listItem);
    // On an open dialog, a missing or non-list item fails here with its own message. On a dialog
    // that is not open, WhyItemIsOutOfReach alone decides.
    if (DG::IsOpen(dialogId) && (list == nullptr || list->type != "list"))
        return s.Fail("no list " + std::to_string(listItem) + " on dialog " + std::to_string(dialogId));
    const std::string why = WhyItemIsOutOfReach(dialogId, listItem);
    return why.empty() || s.Fail(why);
}

}  // namespace

// Accepts "folder-dialogs"; "rows", "header" or "popup" followed by a dialog and an item; or "row"
// followed by a dialog, an item and a row number. A name of any other shape, including one with
// extra words, gives nullopt. A well-formed name for an item that does not exist gives a "<no item
// ...>" text instead.
std::optional<std::string> ListFact(const std::string& name)
{
    if (name == "folder-dialogs") return FolderDialogs();
    std::istringstream words(name);
    std::string kind, rest;
    short dialogId = 0, itemId = 0, row = 0;
    if (!(words >> kind) || (kind != "rows" && kind != "row" && kind != "header" && kind != "popup")) return std::nullopt;
    if (!ReadDialogItem(words, dialogId, itemId)) return std::nullopt;
    if (kind == "row" && !(words >> row)) return std::nullopt;
    if (words >> rest) return std::nullopt;
    const DG::Item* item = FindItem(dialogId, itemId);
    if (item == nullptr) return "<no item " + std::to_string(itemId) + " on dialog " + std::to_string(dialogId) + ">";
    if (kind == "popup") return PopupText(*item);
    if (kind == "header") return HeaderText(*item);
    if (kind == "rows")
        return std::to_string(item->rows.size()) + " rows, " + std::to_string(DG::ListGetSelectedCount(dialogId, itemId)) +
               " selected";
    // Rows are numbered from 1, so row 1 is rows[0]; row 0 or a row past the end gives "<no row
    // n>".
    if (row < 1 || static_cast<std::size_t>(row) > item->rows.size()) return "<no row " + std::to_string(row) + ">";
    return RowText(*item, item->rows[static_cast<std::size_t>(row - 1)]);
}

void AddListVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("click-row <dialog> <list> <row> [x] [add]", OnHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialogId = 0, listItem = 0, row = 0, x = DefaultClickX;
                  std::string word;
                  bool add = false;
                  if (!ReadDialogItem(s, args, dialogId, listItem)) return false;
                  if (!(args >> row)) return s.FailUsage();
                  // Each trailing word is either "add" or the click's x. A number must fill its
                  // whole word, so "12a" is a usage error, and a later number replaces an earlier
                  // one.
                  while (args >> word)
                  {
                      if (word == "add")
                      {
                          add = true;
                          continue;
                      }
                      std::istringstream number(word);
                      if (!(number >> x) || !number.eof()) return s.FailUsage();
                  }
                  if (!ReachableList(s, dialogId, listItem)) return false;
                  // The range check comes after the reach check, so an unreachable list fails with
                  // its reason first; row 0 passes this check.
                  if (row < 0 || row > DG::ListGetItemCount(dialogId, listItem))
                      return s.Fail("the list has no row " + std::to_string(row));
                  DG::ClickListRow(dialogId, listItem, row, x, add);
                  return true;
              }));
    verbs.Add("click-header <dialog> <list> <header item>", OnHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialogId = 0, listItem = 0, header = 0;
                  if (!(args >> dialogId >> listItem >> header)) return s.FailUsage();
                  if (!ReachableList(s, dialogId, listItem)) return false;
                  if (header < 1 || header > DG::ListGetHeaderItemCount(dialogId, listItem))
                      return s.Fail("the list has no header item " + std::to_string(header));
                  DG::ClickListHeader(dialogId, listItem, header);
                  return true;
              }));
    verbs.Add("answer-folder <path>|cancel", OnHost([](Scenario& s, Host& host, std::istringstream& args) {
                  // The rest of the line is the path, spaces included. Only the exact word cancel
                  // queues a cancel; any other text goes through WorkPath.
                  const std::string answer = Scenario::Rest(args);
                  if (answer.empty()) return s.FailUsage();
                  if (answer == "cancel")
                      DG::QueueFolderCancel();
                  else
                      DG::QueueFolderAnswer(IO::Location(WorkPath(host, answer)));
                  return true;
              }));
    verbs.Add("print-list <dialog> <list>", OnHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialogId = 0, listItem = 0;
                  if (!(args >> dialogId >> listItem)) return s.FailUsage();
                  const DG::Item* list = FindItem(dialogId, listItem);
                  if (list == nullptr)
                      return s.Fail("no list " + std::to_string(listItem) + " on dialog " + std::to_string(dialogId));
                  // Prints the header line, then each row numbered from 1 in a four-wide column
                  // with its userData in parentheses. Unlike the click verbs, it checks neither
                  // reach nor item type.
                  s.Out() << "list " << dialogId << "/" << listItem << ": " << HeaderText(*list) << "\n";
                  for (std::size_t i = 0; i < list->rows.size(); ++i)
                      s.Out() << std::setw(4) << i + 1 << "  " << RowText(*list, list->rows[i]) << "  (" << list->rows[i].userData
                              << ")\n";
                  return true;
              }));
    verbs.Add("resize-dialog <dialog> <width> <height>", OnHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialogId = 0, width = 0, height = 0;
                  if (!(args >> dialogId >> width >> height) || width <= 0 || height <= 0) return s.FailUsage();
                  if (!DG::IsOpen(dialogId)) return s.Fail("dialog " + std::to_string(dialogId) + " is not open");
                  // The user can drag only the edges the palette's grow type offers; the
                  // host sends the grow phases while dragging, then the size change.
                  const short growType = DG::GetDialogGrowType(dialogId);
                  // A dialog that cannot grow ignores the request, and the step still succeeds.
                  if (growType == DG::NoGrow) return true;
                  const DG::Size before = DG::GetClientSize(dialogId);
                  // An axis the dialog cannot grow along keeps its current size. With only HGrow,
                  // asking for 400 by 300 on a 250 by 200 dialog gives 400 by 200.
                  if ((growType & DG::HGrow) == 0) width = before.width;
                  if ((growType & DG::VGrow) == 0) height = before.height;
                  DG::GrowByUser(dialogId, width, height);
                  DG::ResizeByUser(dialogId, width, height);
                  return true;
              }));
}

}  // namespace SimHost
