/*
 * Simulates the host's dialog manager without a screen. Dialogs are built from the text of a
 * module's dialog and tooltip resources and kept by id in one process-wide State that every
 * function here reads and changes. A test or the host acts as the user through ClickItem,
 * ChangeItem and DragSlider. Each action is first checked by WhyUnreachable and refused through
 * the reporter when a reason exists; otherwise it is applied and sent to the dialog's callback as
 * messages. RunModal plays a modal run from fresh items, and alerts and file and folder choosers
 * take answers queued beforehand and record every call.
 */
#include "DG/DG.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <utility>

#include "DGModel.hpp"

namespace DG
{

namespace Model
{

// Made on first use and shared by every function here, so dialogs, queues and recordings persist
// from call to call.
State& The()
{
    static State state;
    return state;
}

Dialog* Lookup(short dialogId)
{
    auto& dialogs = The().dialogs;
    const auto it = dialogs.find(dialogId);
    return it == dialogs.end() ? nullptr : it->second.get();
}

Item* LookupItem(short dialogId, short itemId)
{
    Dialog* dialog = Lookup(dialogId);
    return dialog == nullptr ? nullptr : dialog->FindItem(itemId);
}

// A dialog with no callback answers 0 to every message. The callback is taken into a local first,
// so the call does not depend on what the callback itself does to dialog.callback.
short Send(Dialog& dialog, short message, short item, std::intptr_t data)
{
    const DialogCallback callback = dialog.callback;
    return callback ? callback(message, dialog.resourceId, item, data) : 0;
}

// Builds "<action> refused: <why>" for the reporter set through SetRefusalReporter. With no
// reporter set, a refusal goes unreported.
void Refuse(const std::string& action, const std::string& why)
{
    const RefusalReporter reporter = The().refusalReporter;
    if (reporter) reporter(action + " refused: " + why);
}

// An empty reason means the dialog exists, is open, shown and enabled, and holds a visible,
// enabled item. The callers rely on that to use Lookup and FindItem without null checks.
bool Refused(const std::string& action, short dialogId, short item)
{
    const std::string why = WhyUnreachable(dialogId, item);
    if (why.empty()) return false;
    Refuse(action, why);
    return true;
}

}  // namespace Model

namespace
{

using Model::Lookup;
using Model::LookupItem;
using Model::Send;

// Text with no opening quote gives an empty string, and nothing but blanks is consumed. A missing
// closing quote takes the rest of the line.
std::string ReadQuoted(std::istringstream& in)
{
    in >> std::ws;
    if (in.peek() != '"') return {};
    in.get();
    std::string text;
    std::getline(in, text, '"');
    return text;
}

// A malformed number in a resource keeps the default instead of throwing into the add-on.
double NumberOr(const std::string& text, double fallback)
{
    std::istringstream in(text);
    double value = 0.0;
    // The whole text must be the number: "12" gives 12, while "12px" or "12 " leaves a character
    // to peek at and gives the fallback. An empty text fails the read.
    return (in >> value) && in.peek() == std::char_traits<char>::eof() ? value : fallback;
}

short ShortOr(const std::string& text, short fallback)
{
    const double number = NumberOr(text, fallback);
    // Numbers outside short's range keep the fallback. A fraction inside it is cut toward zero by
    // the cast, so "2.7" gives 2.
    return number >= SHRT_MIN && number <= SHRT_MAX ? static_cast<short>(number) : fallback;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// "x,y" or "x,y,w,h": the numbers that read, zeros for the rest.
std::vector<short> Shorts(const std::string& text, std::size_t count)
{
    std::vector<short> numbers(count, 0);
    const std::vector<std::string> parts = Split(text, ',');
    // Parts beyond count are ignored, and one that is not a number gives 0: "5,x" yields {5, 0}.
    for (std::size_t i = 0; i < count && i < parts.size(); ++i) numbers[i] = ShortOr(parts[i], 0);
    return numbers;
}

void ApplyDialogOption(Dialog& dialog, const std::string& key, const std::string& value)
{
    if (key == "size")
    {
        const std::vector<short> size = Shorts(value, 2);
        dialog.size = {size[0], size[1]};
    }
    if (key == "at")
    {
        const std::vector<short> at = Shorts(value, 2);
        dialog.position = {at[0], at[1]};
    }
    // Any other word, "hv" or a misspelling alike, gives HVGrow.
    if (key == "grow") dialog.growType = value == "none" ? NoGrow : value == "h" ? HGrow : value == "v" ? VGrow : HVGrow;
}

void ApplyItemOption(Item& item, const std::string& key, const std::string& value)
{
    // The current value is the fallback, so a malformed option leaves the item as it was.
    if (key == "value") item.value = NumberOr(value, item.value);
    if (key == "group") item.group = ShortOr(value, item.group);
    if (key == "entries")
    {
        // Entries are added to any already listed. Selection counts from 1, so 1 picks the first
        // entry and 0 is left for an empty list.
        for (const std::string& entry : Split(value, '|')) item.entries.emplace_back(entry);
        Model::EvenOutEntries(item);
        item.selected = item.entries.empty() ? 0 : 1;
    }
    if (key == "icon") item.icon = ShortOr(value, 0);
    if (key == "min") item.minValue = NumberOr(value, item.minValue);
    if (key == "max") item.maxValue = NumberOr(value, item.maxValue);
    if (key == "icons")
    {
        for (const std::string& icon : Split(value, '|')) item.entryIcons.push_back(ShortOr(icon, 0));
        item.selected = item.entryIcons.empty() ? 0 : 1;
    }
    // Four numbers in the order x, y, width, height. Missing ones become 0.
    if (key == "rect")
    {
        const std::vector<short> rect = Shorts(value, 4);
        item.left = rect[0];
        item.top = rect[1];
        item.width = rect[2];
        item.height = rect[3];
    }
}

// key=value, or key="value with blanks".
template <typename Apply>
void ReadOptions(std::istringstream& in, Apply apply)
{
    std::string option;
    // Options are split at blanks, so for entries="a|b c" the word read is entries="a|b. The value
    // has no closing quote in that word, so getline brings " c" up to the quote, giving "a|b c".
    while (in >> option)
    {
        const auto eq = option.find('=');
        // A word without '=' is skipped.
        if (eq == std::string::npos) continue;
        std::string value = option.substr(eq + 1);
        if (!value.empty() && value.front() == '"')
        {
            value.erase(0, 1);
            const auto close = value.find('"');
            if (close != std::string::npos)
            {
                // The value ends at its closing quote; anything glued after it in the same word is
                // dropped.
                value.erase(close);
            }
            else
            {
                std::string rest;
                std::getline(in, rest, '"');
                value += rest;
            }
        }
        apply(option.substr(0, eq), value);
    }
}

// "DIALOG <id> <kind> "<title>" [size=w,h] [at=x,y] [grow=none|h|v|hv]" then lines
// "item <id> <type> ["<text>"] [value=<v>] [group=<g>] [entries="a|b c"] [icon=<i>] [icons=a|b] [rect=x,y,w,h]
// [min=<v>] [max=<v>]".
std::unique_ptr<Dialog> BuildDialog(const std::string& description)
{
    auto dialog = std::make_unique<Dialog>();
    std::istringstream lines(description);
    std::string line;
    // Lines starting with neither DIALOG nor item are ignored. Items keep the order of their
    // lines.
    while (std::getline(lines, line))
    {
        std::istringstream in(line);
        std::string keyword;
        in >> keyword;
        if (keyword == "DIALOG")
        {
            in >> dialog->resourceId >> dialog->kind;
            dialog->title = GS::UniString(ReadQuoted(in));
            ReadOptions(in,
                        [&dialog](const std::string& key, const std::string& value) { ApplyDialogOption(*dialog, key, value); });
        }
        else if (keyword == "item")
        {
            Item item;
            in >> item.id >> item.type;
            item.text = GS::UniString(ReadQuoted(in));
            ReadOptions(in, [&item](const std::string& key, const std::string& value) { ApplyItemOption(item, key, value); });
            dialog->items.push_back(item);
        }
    }
    return dialog;
}

// "TOOLTIPS <id> "<name>"" then lines "<item> "<tooltip>" "<item name>"": each
// line adds one tooltip to its item, in the resource's order.
void ReadTooltips(Dialog& dialog, const std::string& description)
{
    std::istringstream lines(description);
    std::string line;
    std::getline(lines, line);
    std::istringstream head(line);
    std::string keyword;
    short id = 0;
    // Only the header's quoted name is kept; its keyword and id are read past.
    head >> keyword >> id;
    dialog.tooltipName = ReadQuoted(head);
    // Earlier tooltips are dropped first, so reading the resource again does not double them.
    for (Item& item : dialog.items) item.tooltips.clear();
    while (std::getline(lines, line))
    {
        std::istringstream in(line);
        short itemId = 0;
        // Lines not starting with an item id are skipped. A tooltip for an id that has no item is
        // dropped.
        if (!(in >> itemId)) continue;
        Tooltip tooltip;
        tooltip.text = GS::UniString(ReadQuoted(in));
        tooltip.name = ReadQuoted(in);
        if (Item* item = dialog.FindItem(itemId)) item->tooltips.push_back(tooltip);
    }
}

// Checking a radio button clears the others of its group.
void ApplyValue(Dialog& dialog, Item& item, double value)
{
    item.value = value;
    // Any other radio of the same group is cleared, whatever the group's number. Setting a radio
    // to 0 leaves the others as they are.
    if (item.type == "radio" && value != 0.0)
        for (auto& other : dialog.items)
            if (&other != &item && other.type == "radio" && other.group == item.group) other.value = 0.0;
}

std::unique_ptr<Dialog> BuildFromModule(short dialogId, RS::ResModule module)
{
    std::vector<std::uint8_t> data;
    // Null only when the module has no dialog resource; the tooltip resource may be absent.
    if (!RS::GetResourceData(RS::DialogType, dialogId, module, data)) return nullptr;
    auto dialog = BuildDialog(std::string(data.begin(), data.end()));
    dialog->resourceId = dialogId;
    dialog->textModule = module;
    if (RS::GetResourceData(RS::TooltipType, dialogId, module, data))
        ReadTooltips(*dialog, std::string(data.begin(), data.end()));
    return dialog;
}

// Takes the title, the item texts and the tooltips of another module's version of the dialog.
Dialog* ShowTextsOf(Dialog* dialog, RS::ResModule module)
{
    // With module 0, or with the module already shown, the dialog is returned unchanged. If the
    // other module lacks the dialog, the old texts stay.
    if (dialog == nullptr || module == 0 || dialog->textModule == module) return dialog;
    const std::unique_ptr<Dialog> other = BuildFromModule(dialog->resourceId, module);
    if (other == nullptr) return dialog;
    dialog->title = other->title;
    if (!other->tooltipName.empty()) dialog->tooltipName = other->tooltipName;
    for (const Item& translated : other->items)
    {
        if (Item* item = dialog->FindItem(translated.id))
        {
            item->text = translated.text;
            // Items are matched by id. Entries are taken only when the counts agree, which keeps a
            // selection within range, and tooltips only when the other version has some.
            if (translated.entries.size() == item->entries.size()) item->entries = translated.entries;
            if (!translated.tooltips.empty()) item->tooltips = translated.tooltips;
        }
    }
    dialog->textModule = module;
    return dialog;
}

// Why the user cannot choose that entry of a pop-up or push menu: none such, or
// it is disabled; empty when the user can.
std::string WhyNoChoice(Item& item, double entry)
{
    Model::EvenOutEntries(item);
    const bool whole = entry == std::floor(entry);
    // The count is that of entryIcons after EvenOutEntries. With 3 entries, 3 passes, while 4, 0
    // and 2.5 name no entry.
    if (!whole || entry < 1.0 || entry > static_cast<double>(item.entryIcons.size()))
    {
        std::ostringstream text;
        // The classic locale keeps "2.5" printed with a dot whatever the global locale is.
        text.imbue(std::locale::classic());
        text << "item " << item.id << " has no entry " << entry;
        return text.str();
    }
    // Entries count from 1, so entry 2 is index 1.
    if (!item.entryEnabled[static_cast<std::size_t>(entry) - 1])
        return "entry " + std::to_string(static_cast<int>(entry)) + " of item " + std::to_string(item.id) + " is disabled";
    return {};
}

// A list shows rows only while its dialog is open; each opening starts empty.
void ClearListRows(Dialog& dialog)
{
    for (Item& item : dialog.items) item.rows.clear();
}

bool ChoosesEntry(const Item& item) { return item.type == "pushmenu" || item.type == "popup"; }

// "click on item 3 of dialog 100": the user's action as a refusal names it.
std::string ItemAction(const char* action, short dialogId, short item)
{
    return std::string(action) + " item " + std::to_string(item) + " of dialog " + std::to_string(dialogId);
}

}  // namespace

Item* Dialog::FindItem(short itemId)
{
    // With duplicate ids, the first item of that id is the one found.
    for (auto& item : items)
        if (item.id == itemId) return &item;
    return nullptr;
}

Dialog* GetDialog(short dialogId, RS::ResModule module)
{
    // A dialog already known is returned whatever module is asked; only the first request builds
    // it. The Dialog lives in its own allocation, so the pointer returned does not move as the map
    // grows.
    if (Dialog* known = Lookup(dialogId)) return known;
    auto dialog = BuildFromModule(dialogId, module);
    if (dialog == nullptr) return nullptr;
    Dialog* raw = dialog.get();
    Model::The().dialogs.emplace(dialogId, std::move(dialog));
    return raw;
}

std::vector<short> KnownDialogIds()
{
    std::vector<short> ids;
    for (const auto& [id, dialog] : Model::The().dialogs) ids.push_back(id);
    return ids;
}

void ForgetAllDialogs()
{
    // Queued answers and the modal answerer go too, so nothing set up for one run answers the
    // next.
    auto& model = Model::The();
    model.dialogs.clear();
    model.alerts.clear();
    model.alertAnswers.clear();
    model.fileAnswers.clear();
    model.fileDialogs.clear();
    model.folderAnswers.clear();
    model.folderDialogs.clear();
    model.answerer = nullptr;
    Model::ForgetTreeViews();
    Model::ForgetFileDialogs();
}

bool IsOpen(short dialogId)
{
    const Dialog* dialog = Lookup(dialogId);
    return dialog != nullptr && dialog->open;
}

short OpenPalette(RS::ResModule module, short resourceId, DialogCallback callback, const GS::Guid& guid)
{
    Dialog* dialog = ShowTextsOf(GetDialog(resourceId, module), module);
    if (dialog == nullptr) return 0;
    dialog->callback = std::move(callback);
    dialog->guid = guid;
    // Opening a palette that is already open only replaces its callback and guid. MsgInit goes out
    // only on the change from closed to open, after the rows and enabled messages are reset.
    if (!dialog->open)
    {
        ClearListRows(*dialog);
        dialog->enabledMessages.clear();
        dialog->open = true;
        dialog->hidden = false;
        dialog->disabled = false;
        Send(*dialog, MsgInit, 0);
    }
    // The id comes back on success; 0 means there is no such dialog.
    return resourceId;
}

void ClosePalette(short dialogId)
{
    Dialog* dialog = Lookup(dialogId);
    // MsgClose is sent while the callback is still set. A closed or unknown dialog gets no
    // message.
    if (dialog == nullptr || !dialog->open) return;
    Send(*dialog, MsgClose, 0);
    dialog->open = false;
    dialog->callback = nullptr;
}

void ClosePaletteSilently(short dialogId)
{
    Dialog* dialog = Lookup(dialogId);
    if (dialog == nullptr) return;
    // Unlike ClosePalette, no MsgClose is sent.
    dialog->callback = nullptr;
    dialog->open = false;
}

double GetItemValue(short dialogId, short item)
{
    const Item* it = LookupItem(dialogId, item);
    return it == nullptr ? 0.0 : it->value;
}

// The value is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
long GetItemValLong(short dialogId, short item) { return static_cast<long>(GetItemValue(dialogId, item)); }

void SetItemValue(short dialogId, short item, double value)
{
    Dialog* dialog = Lookup(dialogId);
    Item* it = dialog == nullptr ? nullptr : dialog->FindItem(item);
    // The value goes through ApplyValue, so radio groups stay consistent. No message is sent.
    if (it != nullptr) ApplyValue(*dialog, *it, value);
}

GS::UniString GetItemText(short dialogId, short item)
{
    const Item* it = LookupItem(dialogId, item);
    return it == nullptr ? GS::UniString() : it->text;
}

void SetItemText(short dialogId, short item, const GS::UniString& text)
{
    if (Item* it = LookupItem(dialogId, item)) it->text = text;
}

void EnableItem(short dialogId, short item, bool enable)
{
    // AllItems sets every item of the dialog at once.
    if (item == AllItems)
    {
        if (Dialog* dialog = Lookup(dialogId))
            for (Item& each : dialog->items) each.enabled = enable;
        return;
    }
    if (Item* it = LookupItem(dialogId, item)) it->enabled = enable;
}

void DisableItem(short dialogId, short item) { EnableItem(dialogId, item, false); }

bool IsItemEnabled(short dialogId, short item)
{
    const Item* it = LookupItem(dialogId, item);
    return it != nullptr && it->enabled;
}

void ShowItem(short dialogId, short item, bool show)
{
    if (Item* it = LookupItem(dialogId, item)) it->visible = show;
}

void HideItem(short dialogId, short item) { ShowItem(dialogId, item, false); }

bool IsItemVisible(short dialogId, short item)
{
    const Item* it = LookupItem(dialogId, item);
    return it != nullptr && it->visible;
}

short GetItemWidth(short dialogId, short item)
{
    const Item* it = LookupItem(dialogId, item);
    return it == nullptr ? 0 : it->width;
}

short GetItemHeight(short dialogId, short item)
{
    const Item* it = LookupItem(dialogId, item);
    return it == nullptr ? 0 : it->height;
}

void SetItemSize(short dialogId, short item, short width, short height)
{
    if (Item* it = LookupItem(dialogId, item))
    {
        it->width = width;
        it->height = height;
    }
}

short ListGetRowHeight(short dialogId, short listItem)
{
    const Item* it = LookupItem(dialogId, listItem);
    return it == nullptr ? 0 : it->rowHeight;
}

void ListSetRowHeight(short dialogId, short listItem, short height)
{
    if (Item* it = LookupItem(dialogId, listItem)) it->rowHeight = height;
}

short ListGetTabFieldCount(short dialogId, short listItem)
{
    const Item* it = LookupItem(dialogId, listItem);
    return it == nullptr ? 0 : static_cast<short>(it->tabFields.size());
}

void ListSetTabFieldCount(short dialogId, short listItem, short count)
{
    // A negative count gives no fields. Growing adds default TabFields, while shrinking drops the
    // last ones.
    if (Item* it = LookupItem(dialogId, listItem)) it->tabFields.resize(count < 0 ? 0U : static_cast<std::size_t>(count));
}

TabField ListGetTabField(short dialogId, short listItem, short field)
{
    const Item* it = LookupItem(dialogId, listItem);
    // Fields count from 1. One out of range gives a default TabField.
    if (it == nullptr || field < 1 || static_cast<std::size_t>(field) > it->tabFields.size()) return {};
    return it->tabFields[static_cast<std::size_t>(field - 1)];
}

// An item placed on a tab field shows in the list; one taken off it is hidden.
void ListSetTabField(short dialogId, short listItem, short field, const TabField& tabField)
{
    Item* it = LookupItem(dialogId, listItem);
    if (it == nullptr || field < 1 || static_cast<std::size_t>(field) > it->tabFields.size()) return;
    TabField& kept = it->tabFields[static_cast<std::size_t>(field - 1)];
    const short before = kept.item;
    kept = tabField;
    // Setting the same item again changes no visibility. Item 0 stands for no item, so nothing is
    // hidden or shown for it.
    if (before == tabField.item) return;
    if (before != 0) HideItem(dialogId, before);
    if (tabField.item != 0) ShowItem(dialogId, tabField.item);
}

std::string WhyUnreachable(short dialogId, short item)
{
    // Checks run in order, and the first failure is the reason: a missing dialog before a closed
    // one, a missing item before a hidden one.
    const std::string id = std::to_string(dialogId);
    Dialog* dialog = Lookup(dialogId);
    if (dialog == nullptr) return "there is no dialog " + id;
    if (!dialog->open) return (dialog->kind == "palette" ? "palette " : "dialog ") + id + " is closed";
    if (dialog->hidden) return "palette " + id + " is hidden";
    if (dialog->disabled) return "palette " + id + " is disabled";
    const Item* it = dialog->FindItem(item);
    if (it == nullptr) return "no item " + std::to_string(item) + " on dialog " + id;
    if (!it->visible) return "item " + std::to_string(item) + " is hidden";
    if (!it->enabled) return "item " + std::to_string(item) + " is disabled";
    return {};
}

RefusalReporter SetRefusalReporter(RefusalReporter reporter)
{
    // The previous reporter is returned, so a caller can put it back.
    return std::exchange(Model::The().refusalReporter, std::move(reporter));
}

short ClickItem(short dialogId, short item)
{
    if (Model::Refused(ItemAction("click on", dialogId, item), dialogId, item)) return 0;
    Dialog* dialog = Lookup(dialogId);
    Item* it = dialog->FindItem(item);
    // Check and radio buttons report a click as a change of their value.
    if (it->type == "check")
    {
        // A check toggles between 0 and 1, and a radio is set to 1, clearing its group.
        ApplyValue(*dialog, *it, it->value != 0.0 ? 0.0 : 1.0);
        return Send(*dialog, MsgChange, item);
    }
    if (it->type == "radio")
    {
        ApplyValue(*dialog, *it, 1.0);
        return Send(*dialog, MsgChange, item);
    }
    // A pop-up or push menu click reports a change but leaves the selection as it was.
    if (ChoosesEntry(*it)) return Send(*dialog, MsgChange, item);
    const bool palette = dialog->kind == "palette";
    const short result = Send(*dialog, MsgClick, item);
    // A palette's own button closes it as the close box does: by an answer other than 0.
    if (result != 0 && palette && IsOpen(dialogId)) ClosePalette(dialogId);
    // A modal dialog records a non-zero answer as its closing item, which RunModal then uses
    // instead of the answerer's button.
    if (result != 0 && dialog->kind == "modal" && dialog->open) dialog->closingItem = result;
    return result;
}

short ChangeItem(short dialogId, short item, double value)
{
    const std::string action = ItemAction("change of", dialogId, item);
    if (Model::Refused(action, dialogId, item)) return 0;
    Dialog* dialog = Lookup(dialogId);
    Item* it = dialog->FindItem(item);
    // Items that do not choose an entry take the value as it is. Pop-ups and push menus take it as
    // a 1-based selection once WhyNoChoice finds no reason against it.
    if (!ChoosesEntry(*it))
    {
        ApplyValue(*dialog, *it, value);
    }
    else if (const std::string why = WhyNoChoice(*it, value); !why.empty())
    {
        Model::Refuse(action, why);
        return 0;
    }
    else
    {
        it->selected = static_cast<short>(value);
    }
    // MsgChange goes out only after the new value or selection is stored.
    return Send(*dialog, MsgChange, item);
}

std::string WhyNoChoice(short dialogId, short item, double entry)
{
    Item* it = LookupItem(dialogId, item);
    // Empty for a missing item or one that does not choose an entry.
    return it != nullptr && ChoosesEntry(*it) ? WhyNoChoice(*it, entry) : std::string();
}

short DragSlider(short dialogId, short item, double value)
{
    if (Model::Refused(ItemAction("drag of", dialogId, item), dialogId, item)) return 0;
    Dialog* dialog = Lookup(dialogId);
    Item* it = dialog->FindItem(item);
    // Any item other than a slider gets no message and gives 0.
    if (it->type != "slider") return 0;
    // The value is held to the slider's range: with min 0 and max 10, 15 becomes 10. MsgTrack is
    // sent, then MsgChange, whose answer is returned.
    ApplyValue(*dialog, *it, std::clamp(value, it->minValue, it->maxValue));
    Send(*dialog, MsgTrack, item);
    return Send(*dialog, MsgChange, item);
}

void SetModalAnswerer(ModalAnswerer answerer) { Model::The().answerer = std::move(answerer); }

short RunModal(RS::ResModule module, short resourceId, DialogCallback callback)
{
    Dialog* dialog = ShowTextsOf(GetDialog(resourceId, module), module);
    if (dialog == nullptr) return 0;
    // Nothing an earlier run left (values, places, the client size) carries over.
    if (const std::unique_ptr<Dialog> fresh = BuildFromModule(resourceId, dialog->textModule))
    {
        dialog->items = fresh->items;
        dialog->size = fresh->size;
    }
    dialog->callback = std::move(callback);
    ClearListRows(*dialog);
    dialog->enabledMessages.clear();
    dialog->open = true;
    dialog->abortRequested = false;
    dialog->closingItem = 0;
    Send(*dialog, MsgInit, 0);
    const ModalAnswerer answerer = Model::The().answerer;
    // Cancel stands when there is no answerer, or when AbortModal was called during MsgInit.
    short closing = Cancel;
    if (!dialog->abortRequested && answerer) closing = answerer(*dialog);
    // A closing item set by a click, during MsgInit or during the answerer's run, wins over the
    // answer and needs no further click. Otherwise the answer is sent as a click of that item.
    if (dialog->closingItem != 0)
        closing = dialog->closingItem;
    else
        Send(*dialog, MsgClick, closing);
    Send(*dialog, MsgClose, closing);
    dialog->open = false;
    dialog->callback = nullptr;
    return closing;
}

void AbortModal(short dialogId)
{
    // This only sets a flag. RunModal resets it before MsgInit and reads it once init has run, so
    // it takes effect only when called from within that init.
    if (Dialog* dialog = Lookup(dialogId)) dialog->abortRequested = true;
}

short Alert(const AlertRecord& alert)
{
    auto& model = Model::The();
    AlertRecord record = alert;
    // Answers are used in the order they were queued. With none queued, the alert's own answer is
    // returned. Every alert is recorded.
    if (!model.alertAnswers.empty())
    {
        record.answer = model.alertAnswers.front();
        model.alertAnswers.pop_front();
    }
    model.alerts.push_back(record);
    return record.answer;
}

void QueueAlertAnswer(short button) { Model::The().alertAnswers.push_back(button); }
const std::vector<AlertRecord>& RecordedAlerts() { return Model::The().alerts; }
void ClearRecordedAlerts() { Model::The().alerts.clear(); }

void QueueFileAnswer(const IO::Location& location) { Model::The().fileAnswers.push_back({true, location}); }
// A default answer is queued; DGGetSaveFile returns false for it.
void QueueFileCancel() { Model::The().fileAnswers.push_back({}); }
const std::vector<FileDialogRecord>& RecordedFileDialogs() { return Model::The().fileDialogs; }

void QueueFolderAnswer(const IO::Location& location) { Model::The().folderAnswers.push_back({true, location}); }
void QueueFolderCancel() { Model::The().folderAnswers.push_back({}); }
const std::vector<FolderDialogRecord>& RecordedFolderDialogs() { return Model::The().folderDialogs; }

}  // namespace DG

bool DGGetSaveFile(IO::Location* location, short popupItemCount, const DGTypePopupItem* popupItems, short* selectedType,
                   const IO::Location*, const GS::UniString& title)
{
    auto& model = DG::Model::The();
    DG::FileDialogRecord record;
    record.title = title;
    // The types are copied only when both the list and a positive count are given.
    if (popupItems != nullptr && popupItemCount > 0) record.types.assign(popupItems, popupItems + popupItemCount);
    record.selectedType = selectedType == nullptr ? 0 : *selectedType;
    // With no queued answer, the record keeps a default answer and the call returns false. The
    // call is recorded either way, and selectedType is read but never written back.
    if (!model.fileAnswers.empty())
    {
        record.answer = model.fileAnswers.front();
        model.fileAnswers.pop_front();
    }
    model.fileDialogs.push_back(record);
    if (!record.answer.accept || location == nullptr) return false;
    *location = record.answer.location;
    return true;
}

bool DGBrowseForFolder(IO::Location* folder, const GS::UniString& title)
{
    auto& model = DG::Model::The();
    DG::FolderDialogRecord record;
    record.title = title;
    // The starting folder is recorded only when one is given; the answer then replaces it in
    // place.
    if (folder != nullptr) record.start = *folder;
    if (!model.folderAnswers.empty())
    {
        record.answer = model.folderAnswers.front();
        model.folderAnswers.pop_front();
    }
    model.folderDialogs.push_back(record);
    if (!record.answer.accept || folder == nullptr) return false;
    *folder = record.answer.location;
    return true;
}

GS::UniString DGDoubleToStringUnit(const double* value, std::int16_t valueKind, const DGUnitData* unitData)
{
    constexpr std::int32_t MostDecimals = 10;
    if (value == nullptr || unitData == nullptr || !std::isfinite(*value)) return {};
    // Only lengths in metres are written; any other kind or unit gives an empty string, as do a
    // null pointer and an infinite or NaN value.
    if (valueKind != DG_ET_LENGTH || unitData->lengthUnit != DG_UNIT_METER) return {};
    const int decimals = static_cast<int>(std::clamp(unitData->lengthDecimals, 0, MostDecimals));
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // Decimals are held to 0..10 and rounded in fixed notation with a dot: 1.23456 with 3 decimals
    // gives "1.235".
    text << std::fixed << std::setprecision(decimals) << *value;
    return GS::UniString(text.str());
}
