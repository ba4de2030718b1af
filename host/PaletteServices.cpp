// The palette registration and what scenarios can read of the add-on's dialogs.
#include <algorithm>
#include <sstream>

#include "DG/DG.hpp"
#include "DialogLists.hpp"
#include "Host.hpp"
#include "NumberText.hpp"
#include "PaletteItemNames.hpp"
#include "PhotoVerbs.hpp"
#include "ServiceTable.hpp"

namespace SimHost
{

namespace
{

// A palette registered again replaces its earlier registration.
GSErrCode RegisterPalette(HostToken token, std::int16_t dialogId, APIPaletteControlProc callback, std::int32_t flags,
                          const GS::Guid& guid)
{
    Host& host = Host::From(token);
    // A null callback is turned away before anything is logged.
    if (callback == nullptr) return APIERR_BADPARS;
    host.Log("HostRegisterPalette " + std::to_string(dialogId) + " " + std::to_string(flags));
    auto& palettes = host.palettes_;
    // Removing every entry with this id before appending keeps at most one registration per
    // dialog, and it moves a re-registered palette to the end.
    palettes.erase(std::remove_if(palettes.begin(), palettes.end(),
                                  [dialogId](const PaletteRegistration& p) { return p.dialogId == dialogId; }),
                   palettes.end());
    // Registrations live in host.palettes_, which the palettes fact and the palette verbs read.
    palettes.push_back({dialogId, callback, flags, guid});
    return NoError;
}

GSErrCode UnregisterPalette(HostToken token, std::int16_t dialogId)
{
    Host& host = Host::From(token);
    // The request is logged even for an unknown id, which then gets APIERR_BADID.
    host.Log("HostUnregisterPalette " + std::to_string(dialogId));
    auto& palettes = host.palettes_;
    const auto known = std::find_if(palettes.begin(), palettes.end(),
                                    [dialogId](const PaletteRegistration& p) { return p.dialogId == dialogId; });
    if (known == palettes.end()) return APIERR_BADID;
    palettes.erase(known);
    return NoError;
}

std::string EntryIcons(const DG::Item& item)
{
    std::string icons;
    // The icons are separated by single spaces; the text is empty when the item has none.
    for (const short icon : item.entryIcons) icons += (icons.empty() ? "" : " ") + std::to_string(icon);
    return icons;
}

std::optional<std::string> ItemField(const DG::Dialog& dialog, const DG::Item& item, const std::string& field)
{
    const short id = dialog.resourceId;
    // Each known field is formatted as text; an unknown field gives no value at all, not an empty
    // string.
    if (field == "value") return NumberText(item.value, 6, NearZero::AsIs);
    if (field == "text") return item.text.ToUtf8();
    if (field == "enabled") return std::string(item.enabled ? "yes" : "no");
    if (field == "visible") return std::string(item.visible ? "yes" : "no");
    if (field == "icon") return std::to_string(item.icon);
    // The tooltip is asked of the dialog manager by the dialog's resource id and the item's id.
    if (field == "tooltip") return DG::GetItemTooltip(id, item.id).ToUtf8();
    if (field == "help") return std::to_string(item.helpIndex);
    if (field == "entry") return std::to_string(item.selected);
    if (field == "entries") return EntryIcons(item);
    if (field == "font") return std::to_string(item.font);
    if (field == "bounds")
        return NumberText(item.minValue, 6, NearZero::AsIs) + " " + NumberText(item.maxValue, 6, NearZero::AsIs);
    // An item at left 10, top 20, 80 wide and 24 high reads "10,20 80x24".
    if (field == "rect")
        return std::to_string(item.left) + "," + std::to_string(item.top) + " " + std::to_string(item.width) + "x" +
               std::to_string(item.height);
    return std::nullopt;
}

std::string DialogPlace(const DG::Dialog& dialog)
{
    // For example "open hidden at 100,50 size 300x200"; when both hold, docked follows hidden.
    std::string state = dialog.open ? "open" : "closed";
    if (dialog.hidden) state += " hidden";
    if (dialog.docked) state += " docked";
    return state + " at " + std::to_string(dialog.position.x) + "," + std::to_string(dialog.position.y) + " size " +
           std::to_string(dialog.size.width) + "x" + std::to_string(dialog.size.height);
}

}  // namespace

void FillPaletteServices(HostServiceTable& table)
{
    SIMHOST_SET_SERVICE(table, HostRegisterPalette, RegisterPalette);
    SIMHOST_SET_SERVICE(table, HostUnregisterPalette, UnregisterPalette);
}

void AddPaletteFacts(const Host& host, Facts& facts)
{
    std::string palettes;
    // There is one "<id>/<flags>/<guid>/enabled" or "/disabled" entry per registration, in
    // registration order and separated by spaces; the fact is empty when none is registered.
    for (const PaletteRegistration& p : host.palettes_)
        palettes += (palettes.empty() ? "" : " ") + std::to_string(p.dialogId) + "/" + std::to_string(p.flags) + "/" +
                    p.guid.ToText(true) + (DG::IsPaletteDisabled(p.dialogId) ? "/disabled" : "/enabled");
    facts["palettes"] = palettes;
}

// "item <dialog> <item> <field>" (value, text, enabled, visible, icon, tooltip,
// help, entry, entries, font, bounds, rect as "left,top widthxheight") and
// "dialog <id>" (open or closed, place and size).
std::optional<std::string> DialogFact(const std::string& name)
{
    // List and list-view facts are tried first, so a name either of them accepts never reaches the
    // parsing below.
    if (std::optional<std::string> fact = ListFact(name)) return fact;
    if (std::optional<std::string> fact = ListViewFact(name)) return fact;
    std::istringstream words(name);
    std::string kind, field, rest;
    short dialogId = 0, itemId = 0;
    if (!(words >> kind) || (kind != "item" && kind != "dialog")) return std::nullopt;
    // A dialog is given only by its number here, while an item may be given by name through
    // ReadDialogItem; an unknown item name makes the text no fact.
    if (kind == "dialog" && !(words >> dialogId)) return std::nullopt;
    if (kind == "item" && !(ReadDialogItem(words, dialogId, itemId) && words >> field)) return std::nullopt;
    // Any word left over makes the name no fact of this kind.
    if (words >> rest) return std::nullopt;
    DG::Dialog* dialog = DG::GetDialog(dialogId);
    // A missing dialog or item still answers, with a bracketed text, so a scenario can expect its
    // absence.
    if (dialog == nullptr) return "<no dialog " + std::to_string(dialogId) + ">";
    if (kind == "dialog") return DialogPlace(*dialog);
    const DG::Item* item = dialog->FindItem(itemId);
    if (item == nullptr) return "<no item " + std::to_string(itemId) + " on dialog " + std::to_string(dialogId) + ">";
    return ItemField(*dialog, *item, field);
}

}  // namespace SimHost
