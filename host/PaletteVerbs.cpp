/*
 * Plays a user's actions on the add-on's menus and dialogs for scenarios, by registering verbs
 * that drive the dialog manager in DG. Each verb is wrapped by WithHost and parses its own words.
 * For clicks and changes it first asks WhyItemIsOutOfReach, which builds on WhyDialogIsNotOpen and
 * NoDialog, so a scenario fails with the reason a user's hand could not get there. Menu and
 * palette verbs look up the add-on's registrations on the Host and call its handlers directly. The
 * expect verbs compare what the dialog manager reports with the scenario's words.
 */
#include "PaletteVerbs.hpp"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <vector>

#include "DG/DG.hpp"
#include "NumberText.hpp"
#include "PaletteItemNames.hpp"
#include "ProjectFile.hpp"

namespace SimHost
{

namespace
{

// Every verb built with this fails with the same message when no host has started; otherwise it
// gets the host as a reference.
ScenarioVerb WithHost(std::function<bool(Scenario&, Host&, std::istringstream&)> body)
{
    return [body](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        return host != nullptr ? body(scenario, *host, args) : scenario.Fail("this action needs a started host");
    };
}

bool IsRegistered(const Host& host, std::int16_t menu)
{
    return std::any_of(host.menus_.begin(), host.menus_.end(), [menu](const MenuRegistration& r) { return r.menuList == menu; });
}

// The menu verb checks registration and handler separately, so it can tell a menu that was never
// registered from one that has no handler; the first handler for the menu wins.
APIMenuCommandProc MenuHandler(const Host& host, std::int16_t menu)
{
    for (const auto& [handled, handler] : host.menuHandlers_)
        if (handled == menu) return handler;
    return nullptr;
}

// The item a user's hand can reach: on an open dialog, shown and enabled.
const DG::Item* ReachableItem(Scenario& s, short dialog, short item)
{
    // The failure is reported here, so callers only return false on null. An empty reason means
    // the dialog is open, which the lookup below relies on.
    if (const std::string why = WhyItemIsOutOfReach(dialog, item); !why.empty())
    {
        s.Fail(why);
        return nullptr;
    }
    return DG::GetDialog(dialog)->FindItem(item);
}

// Points into host.palettes_, so it stays valid only until that list changes.
const PaletteRegistration* FindPalette(const Host& host, short dialog)
{
    for (const PaletteRegistration& p : host.palettes_)
        if (p.dialogId == dialog) return &p;
    return nullptr;
}

std::int32_t ControlCode(const std::string& word)
{
    // Codes 1 to 5 follow this order, so "show" is 3; any other word gives 0, which the
    // palette-control verb treats as a usage error.
    const char* const words[] = {"close", "hide", "show", "disable", "enable"};
    for (std::int32_t code = 1; code <= 5; ++code)
        if (word == words[code - 1]) return code;
    return 0;
}

std::string Quoted(const GS::UniString& text) { return "\"" + text.ToUtf8() + "\""; }

std::string ItemState(const DG::Item& item)
{
    // Reads "on", "off", "on,hidden" or "off,hidden".
    std::string state = item.enabled ? "on" : "off";
    if (!item.visible) state += ",hidden";
    return state;
}

// The dialogs the dialog manager has built so far, by their numbers: without a
// module to build from, asking for a dialog only finds it.
std::vector<std::string> KnownDialogs()
{
    std::vector<std::string> ids;
    // The ids are kept as text, so NearestNamesText can match a mistyped number against them as it
    // would a name.
    for (const short id : DG::KnownDialogIds()) ids.push_back(std::to_string(id));
    return ids;
}

// One line per item: id, type, value (a push menu's entry and icons behind it),
// state, icon, help index, tooltip and text.
void PrintDialog(std::ostream& out, DG::Dialog& dialog)
{
    out << "dialog " << dialog.resourceId << " " << dialog.kind << " " << Quoted(dialog.title) << ": "
        << (dialog.open ? "open" : "closed") << (dialog.hidden ? ", hidden" : "") << (dialog.docked ? ", docked" : "") << ", at "
        << dialog.position.x << "," << dialog.position.y << ", size " << dialog.size.width << "x" << dialog.size.height << "\n";
    // The headings line up with the setw widths below (6, 10, 15, 12, 7, 6); a value wider than
    // its column pushes the rest of that line to the right.
    out << "item  type      value          state       icon   help  tooltip / text\n";
    for (const DG::Item& item : dialog.items)
    {
        std::string value = NumberText(item.value, 6, NearZero::AsIs);
        // A push menu's value is followed by its selected entry and its entry icons, as "[<entry>:
        // <icon> <icon>]".
        if (item.type == "pushmenu")
        {
            value += " [" + std::to_string(item.selected) + ":";
            for (const short icon : item.entryIcons) value += " " + std::to_string(icon);
            value += "]";
        }
        std::ostringstream line;
        // An item with icon 0 shows "-"; the tooltip and text are quoted so that empty ones stay
        // visible.
        line << std::left << std::setw(6) << item.id << std::setw(10) << item.type << std::setw(15) << value << std::setw(12)
             << ItemState(item) << std::setw(7) << (item.icon != 0 ? std::to_string(item.icon) : "-") << std::setw(6)
             << item.helpIndex << Quoted(DG::GetItemTooltip(dialog.resourceId, item.id)) << " / " << Quoted(item.text);
        out << line.str() << "\n";
    }
}

}  // namespace

std::string WhyDialogIsNotOpen(short dialog)
{
    // An open dialog has no reason. A dialog GetDialog does not find gets NoDialog's text, and a
    // known closed one is called palette or dialog by its kind, as in "palette 32500 is closed".
    if (DG::IsOpen(dialog)) return {};
    const DG::Dialog* known = DG::GetDialog(dialog);
    if (known == nullptr) return NoDialog(dialog);
    return (known->kind == "palette" ? "palette " : "dialog ") + std::to_string(dialog) + " is closed";
}

std::string WhyItemIsOutOfReach(short dialog, short item)
{
    // Reasons about the dialog get the suffix ": item <n> cannot be reached"; reasons about the
    // item itself pass through unchanged.
    const std::string cannot = ": item " + std::to_string(item) + " cannot be reached";
    if (const std::string why = WhyDialogIsNotOpen(dialog); !why.empty()) return why + cannot;
    const std::string why = DG::WhyUnreachable(dialog, item);
    // A hidden or disabled palette keeps the hand off every item of it.
    const bool wholePalette = why.rfind("palette ", 0) == 0;
    return wholePalette ? why + cannot : why;
}

std::string NoDialog(short dialog)
{
    const std::string nearest = NearestNamesText(std::to_string(dialog), KnownDialogs());
    // Without nearest ids the parentheses are left out: "there is no dialog 5".
    return "there is no dialog " + std::to_string(dialog) + (nearest.empty() ? "" : " (" + nearest + ")");
}

void AddPaletteVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("menu <menu id> [item]", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  auto params = ClearedRecord<API_MenuParams>();
                  // The item index is set to 1 before OptionalNumber, so an absent item keeps 1.
                  params.itemIndex = 1;
                  if (!(args >> params.menuResID) || !Scenario::OptionalNumber(args, params.itemIndex)) return s.FailUsage();
                  if (!IsRegistered(host, params.menuResID))
                      return s.Fail("the add-on registered no menu " + std::to_string(params.menuResID));
                  const APIMenuCommandProc handler = MenuHandler(host, params.menuResID);
                  if (handler == nullptr) return s.Fail("no handler for menu " + std::to_string(params.menuResID));
                  // The choice is logged before the handler runs, and the handler's result is not
                  // checked.
                  host.Log("menu " + std::to_string(params.menuResID) + " " + std::to_string(params.itemIndex));
                  handler(&params);
                  return true;
              }));
    verbs.Add("click <dialog> <item number or name>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialog = 0, item = 0;
                  // ReadDialogItem reports its own failures on the scenario.
                  if (!ReadDialogItem(s, args, dialog, item)) return false;
                  if (ReachableItem(s, dialog, item) == nullptr) return false;
                  DG::ClickItem(dialog, item);
                  return true;
              }));
    verbs.Add("set-item <dialog> <item number or name> <value>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialog = 0, item = 0;
                  double value = 0.0;
                  if (!ReadDialogItem(s, args, dialog, item)) return false;
                  if (!(args >> value)) return s.FailUsage();
                  const DG::Item* changed = ReachableItem(s, dialog, item);
                  if (changed == nullptr) return false;
                  // Checks run in this order: the item must be reachable, then the dialog manager
                  // tests the value (such as a pop-up's disabled entry), then pen choosers take
                  // only whole numbers within their bounds, so 3.5 fails.
                  if (const std::string why = DG::WhyNoChoice(dialog, item, value); !why.empty()) return s.Fail(why);
                  if (changed->type == "pen" && (value < changed->minValue || value > changed->maxValue ||
                                                 value != static_cast<double>(static_cast<int>(value))))
                      return s.Fail("the pen chooser " + std::to_string(item) + " offers no pen " +
                                    NumberText(value, 6, NearZero::AsIs));
                  DG::ChangeItem(dialog, item, value);
                  return true;
              }));
    verbs.Add("drag-slider <dialog> <slider> <value>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialog = 0, item = 0;
                  double value = 0.0;
                  // Unlike click, this verb takes the slider only by its number; its bounds are
                  // inclusive.
                  if (!(args >> dialog >> item >> value)) return s.FailUsage();
                  const DG::Item* slider = ReachableItem(s, dialog, item);
                  if (slider == nullptr) return false;
                  if (slider->type != "slider") return s.Fail("item " + std::to_string(item) + " is no slider");
                  if (value < slider->minValue || value > slider->maxValue)
                      return s.Fail(NumberText(value, 6, NearZero::AsIs) + " lies beyond the bounds of slider " +
                                    std::to_string(item));
                  DG::DragSlider(dialog, item, value);
                  return true;
              }));
    verbs.Add("close-dialog <dialog>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialog = 0;
                  if (!(args >> dialog)) return s.FailUsage();
                  // Only an open dialog can be closed or moved by the user.
                  if (const std::string why = WhyDialogIsNotOpen(dialog); !why.empty()) return s.Fail(why);
                  DG::CloseByUser(dialog);
                  return true;
              }));
    verbs.Add("move-dialog <dialog> <x> <y>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialog = 0, x = 0, y = 0;
                  if (!(args >> dialog >> x >> y)) return s.FailUsage();
                  if (const std::string why = WhyDialogIsNotOpen(dialog); !why.empty()) return s.Fail(why);
                  DG::SetClientPosition(dialog, x, y);
                  return true;
              }));
    verbs.Add("palette-control <dialog> close|hide|show|disable|enable",
              WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  short dialog = 0;
                  std::string word;
                  if (!(args >> dialog >> word) || ControlCode(word) == 0) return s.FailUsage();
                  const PaletteRegistration* palette = FindPalette(host, dialog);
                  if (palette == nullptr) return s.Fail("no palette " + std::to_string(dialog) + " is registered");
                  host.Log("palette-control " + std::to_string(dialog) + " " + word);
                  // The host greys its own palettes and the registered ones with them:
                  // the palette's own answer cannot make a disabled palette clickable.
                  if (word == "disable") DG::DisablePalette(dialog);
                  if (word == "enable") DG::EnablePalette(dialog);
                  // The dialog manager's state changes before the callback, so the host's greying
                  // is in place before the palette answers; the code from ControlCode is the
                  // request it gets.
                  palette->callback(dialog, ControlCode(word), 0);
                  return true;
              }));
    verbs.Add("print-dialog <dialog>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialog = 0;
                  if (!(args >> dialog)) return s.FailUsage();
                  // Printing needs only a known dialog, open or closed.
                  DG::Dialog* shown = DG::GetDialog(dialog);
                  if (shown == nullptr) return s.Fail(NoDialog(dialog));
                  PrintDialog(s.Out(), *shown);
                  return true;
              }));
    verbs.Add("expect-item <dialog> <item number or name> = <value>", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialog = 0, item = 0;
                  std::string equals;
                  if (!ReadDialogItem(s, args, dialog, item)) return false;
                  if (!(args >> equals) || equals != "=") return s.FailUsage();
                  DG::Dialog* known = DG::GetDialog(dialog);
                  // No reachability is needed to read a value; a missing dialog and a missing item
                  // give the same failure.
                  const DG::Item* read = known == nullptr ? nullptr : known->FindItem(item);
                  if (read == nullptr) return s.Fail("no item " + std::to_string(item) + " on dialog " + std::to_string(dialog));
                  const std::string wanted = Scenario::Rest(args);
                  const std::string actual = NumberText(read->value, 6, NearZero::AsIs);
                  // The rest of the line must match NumberText's rendering of the value exactly,
                  // as text.
                  return actual == wanted ||
                         s.Fail("expected item " + std::to_string(item) + " = " + wanted + "\n    but it is " + actual);
              }));
    verbs.Add("answer-file <path>|cancel", WithHost([](Scenario& s, Host& host, std::istringstream& args) {
                  const std::string answer = Scenario::Rest(args);
                  if (answer.empty()) return s.FailUsage();
                  // Only a rest of line that is exactly "cancel" cancels. Anything else is a path,
                  // with a relative one resolved in the work folder, and the answer is queued for
                  // the next file dialog.
                  if (answer == "cancel")
                  {
                      DG::QueueFileCancel();
                      return true;
                  }
                  DG::QueueFileAnswer(IO::Location(WorkPath(host, answer)));
                  return true;
              }));
    verbs.Add("expect-dialog <dialog> = open|closed", WithHost([](Scenario& s, Host&, std::istringstream& args) {
                  short dialog = 0;
                  std::string equals, wanted;
                  // Both the "=" and one of "open" or "closed" must be written.
                  if (!(args >> dialog >> equals >> wanted) || equals != "=" || (wanted != "open" && wanted != "closed"))
                      return s.FailUsage();
                  const std::string actual = DG::IsOpen(dialog) ? "open" : "closed";
                  return actual == wanted ||
                         s.Fail("expected dialog " + std::to_string(dialog) + " " + wanted + "\n    but it is " + actual);
              }));
}

}  // namespace SimHost
