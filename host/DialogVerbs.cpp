/*
 * Gives scenarios the user's hand in file dialogs, alerts and tree views, and facts about them.
 * Answers for the next file dialog and the next alert are queued in DG ahead of time. The panel
 * verbs add actions to the queued file dialog answer, so they need an answer-open before them.
 * Tree verbs check reach, then find items by a depth-first walk that matches text; the same walk
 * renders print-tree and the "tree" fact.
 */
#include "DialogVerbs.hpp"

#include <functional>
#include <sstream>

#include "DG/DG.hpp"
#include "DG/FileDialog.hpp"
#include "PaletteVerbs.hpp"
#include "ProjectFile.hpp"

namespace SimHost
{

namespace
{

// One tree item with its depth below the root; the root's own children have depth 0.
struct TreeLine
{
    int depth = 0;
    std::int32_t item = DG::TreeItemNone;
};

std::vector<TreeLine> TreeLines(short dialog, short item)
{
    std::vector<TreeLine> lines;
    // std::function lets the lambda call itself. The walk lists each item before its children,
    // following first-child and then next-sibling links until TreeItemNone.
    std::function<void(std::int32_t, int)> walk = [&](std::int32_t parent, int depth) {
        for (std::int32_t child = DG::TreeViewGetItem(dialog, item, parent, DG::TreeFirstChild); child != DG::TreeItemNone;
             child = DG::TreeViewGetItem(dialog, item, child, DG::TreeNextSibling))
        {
            lines.push_back({depth, child});
            walk(child, depth + 1);
        }
    };
    walk(DG::TreeItemRoot, 0);
    return lines;
}

std::string LineText(short dialog, short item, const TreeLine& line)
{
    // For example, an expanded, selected item of style 2 reads "+Walls (style 2) *".
    std::string text = DG::TreeViewGetItemText(dialog, item, line.item).ToUtf8();
    if (DG::TreeViewIsItemExpanded(dialog, item, line.item)) text = "+" + text;
    if (const short style = DG::TreeViewGetItemStyle(dialog, item, line.item)) text += " (style " + std::to_string(style) + ")";
    if (DG::TreeViewGetSelectedItem(dialog, item) == line.item) text += " *";
    return text;
}

// Returns the first item in walk order whose text matches exactly, so among duplicate texts a
// parent wins over its children and an earlier sibling over a later one.
std::int32_t TreeItemWithText(short dialog, short item, const std::string& text)
{
    for (const TreeLine& line : TreeLines(dialog, item))
        if (DG::TreeViewGetItemText(dialog, item, line.item).ToUtf8() == text) return line.item;
    return DG::TreeItemNone;
}

ScenarioVerb WithHost(std::function<bool(Scenario&, Host&, std::istringstream&)> body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        return host != nullptr ? body(scenario, *host, args) : scenario.Fail("this action needs a started host");
    };
}

// Resize reads dx and an optional dy. Every other kind reads an item; Value also reads a number,
// and Text takes the rest of the line, which may be empty.
ScenarioVerb PanelAction(DG::PanelAction::Kind kind)
{
    return [kind](Scenario& s, std::istringstream& args) {
        DG::PanelAction action;
        action.kind = kind;
        bool read = true;
        if (kind == DG::PanelAction::Resize)
        {
            read = static_cast<bool>(args >> action.dx) && Scenario::OptionalNumber(args, action.dy);
        }
        else
        {
            read = static_cast<bool>(args >> action.item);
            if (kind == DG::PanelAction::Value) read = read && static_cast<bool>(args >> action.value);
            if (kind == DG::PanelAction::Text) action.text = GS::UniString(Scenario::Rest(args));
        }
        if (!read) return s.FailUsage();
        // DG::AddPanelAction refuses the action when no file dialog answer is queued, so a panel
        // verb fails unless answer-open came before it.
        return DG::AddPanelAction(action) || s.Fail("no file dialog answer is queued");
    };
}

// A user's action on the tree item with the text given, once the tree is in reach.
ScenarioVerb OnTreeItem(std::function<void(short dialog, short item, std::int32_t treeItem)> act)
{
    return WithHost([act](Scenario& s, Host&, std::istringstream& args) {
        short dialog = 0, item = 0;
        if (!(args >> dialog >> item)) return s.FailUsage();
        // Reach is checked before the text lookup, so an unreachable tree fails with its reason
        // even when the text is absent. The text is the rest of the line and may hold spaces.
        if (const std::string why = WhyItemIsOutOfReach(dialog, item); !why.empty()) return s.Fail(why);
        const std::string text = Scenario::Rest(args);
        const std::int32_t found = TreeItemWithText(dialog, item, text);
        if (found == DG::TreeItemNone) return s.Fail("no tree item \"" + text + "\"");
        act(dialog, item, found);
        return true;
    });
}

ScenarioVerb TreeExpansion(bool expand)
{
    return OnTreeItem(
        [expand](short dialog, short item, std::int32_t treeItem) { DG::TreeViewExpandItem(dialog, item, treeItem, expand); });
}

// A path inside the work folder loses the folder and the slash after it, so /w/a.pln under work
// folder /w shows as a.pln; any other path stays whole.
std::string Shown(const Host& host, const IO::Location& location)
{
    const std::string& path = location.ToPath();
    const std::string& work = host.WorkFolder();
    return path.compare(0, work.size() + 1, work + "/") == 0 ? path.substr(work.size() + 1) : path;
}

}  // namespace

void AddDialogVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("answer-open <file>... | cancel", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  std::vector<IO::Location> files;
                  for (std::string file; args >> file;)
                  {
                      // cancel counts only as the first word, and it ends the verb there; in any
                      // later place it is taken as a file name.
                      if (file == "cancel" && files.empty())
                      {
                          DG::QueueOpenAnswer(false, {});
                          return true;
                      }
                      files.emplace_back(WorkPath(host, file));
                  }
                  if (files.empty()) return s.FailUsage();
                  DG::QueueOpenAnswer(true, files);
                  return true;
              }));
    verbs.Add("panel-value <item> <value>", PanelAction(DG::PanelAction::Value));
    verbs.Add("panel-text <item> <text>", PanelAction(DG::PanelAction::Text));
    verbs.Add("panel-click <item>", PanelAction(DG::PanelAction::Click));
    verbs.Add("panel-resize <dx> [dy]", PanelAction(DG::PanelAction::Resize));
    verbs.Add("answer-alert <button 1 to 3>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short button = 0;
                  if (!(args >> button) || button < 1 || button > 3 || !Scenario::Rest(args).empty()) return s.FailUsage();
                  DG::QueueAlertAnswer(button);
                  return true;
              }));
    // DG::TreeViewSelectItem already takes the dialog, the item and the tree item, so it serves as
    // the action without a wrapper.
    verbs.Add("tree-select <dialog> <item> <text>", OnTreeItem(DG::TreeViewSelectItem));
    verbs.Add("tree-expand <dialog> <item> <text>", TreeExpansion(true));
    verbs.Add("tree-collapse <dialog> <item> <text>", TreeExpansion(false));
    verbs.Add("double-click <dialog> <item>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialog = 0, item = 0;
                  if (!(args >> dialog >> item)) return s.FailUsage();
                  if (const std::string why = WhyItemIsOutOfReach(dialog, item); !why.empty()) return s.Fail(why);
                  DG::SendDialogMessage(dialog, DG::MsgDoubleClick, item, 0);
                  return true;
              }));
    verbs.Add("print-tree <dialog> <item>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialog = 0, item = 0;
                  if (!(args >> dialog >> item)) return s.FailUsage();
                  // Indents two spaces per depth. Unlike the other tree verbs, it makes no reach
                  // check.
                  for (const TreeLine& line : TreeLines(dialog, item))
                      s.Out() << std::string(static_cast<std::size_t>(2 * line.depth), ' ') << LineText(dialog, item, line)
                              << "\n";
                  return true;
              }));
}

void AddDialogFacts(const Host& host, Facts& facts)
{
    // Only the last recorded file dialog is described: its title, type, preview, panel, filters,
    // selected filter, OK or cancelled, the chosen files shown relative to the work folder, and
    // any refused entries. file-dialogs counts all recorded dialogs.
    const auto& dialogs = DG::RecordedOpenDialogs();
    std::string text = "none";
    if (!dialogs.empty())
    {
        const DG::FileDialogShown& last = dialogs.back();
        text = "\"" + last.title.ToUtf8() + "\" type " + std::to_string(last.type) + (last.preview ? " preview" : "") +
               " panel " + std::to_string(last.panel) + " filters";
        for (const GS::UniString& filter : last.filters) text += " [" + filter.ToUtf8() + "]";
        text += " selected " + std::to_string(last.selectedFilter) + (last.accepted ? " ok" : " cancelled");
        for (const IO::Location& file : last.selection) text += " " + Shown(host, file);
        for (const std::string& refused : last.refused) text += "; refused " + refused;
    }
    facts["file-dialog"] = text;
    facts["file-dialogs"] = std::to_string(dialogs.size());
}

std::optional<std::string> TreeFact(const std::string& name)
{
    std::istringstream words(name);
    std::string kind, rest;
    short dialog = 0, item = 0;
    // Only the exact shape "tree <dialog> <item>" is a tree fact; any other name gives nullopt.
    if (!(words >> kind >> dialog >> item) || kind != "tree" || (words >> rest)) return std::nullopt;
    std::string text;
    for (const TreeLine& line : TreeLines(dialog, item))
        text +=
            (text.empty() ? "" : " | ") + std::string(static_cast<std::size_t>(line.depth), '.') + LineText(dialog, item, line);
    return text.empty() ? "empty" : text;
}

}  // namespace SimHost
