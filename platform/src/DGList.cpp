/*
 * Keeps list box state in the Item records that Model::LookupItem finds by dialog and item id,
 * with rows, tab fields and header items addressed by 1-based numbers that At turns into vector
 * indices. Most functions look the item up first, then do nothing, or return zero or an empty
 * value, when the item or the number does not exist. Setting a cell's text or icon grows the row's
 * cells as needed, while reading an icon never does. Selection is a flag on each row, so several
 * rows can be selected at once. ClickListRow and ClickListHeader act out user clicks: they ask
 * Model::Refused about the action, adjust the selection, then dispatch messages to the dialog
 * through Model::Send.
 */
#include "DGModel.hpp"

// List boxes: rows with a text and an icon per tab field, user data and the
// selection; header items; and the user's clicks on them.
namespace DG
{

namespace
{

using Model::Lookup;
using Model::LookupItem;

// Converts a 1-based number to an index; 0 or a negative number wraps to a huge size_t, which the
// range checks after it then reject.
std::size_t At(short number) { return static_cast<std::size_t>(number - 1); }

// Returns the row record for a 1-based row number, or null for a missing item or a row outside
// 1..row count.
ListRow* RowOf(short dialogId, short listItem, short row)
{
    Item* it = LookupItem(dialogId, listItem);
    if (it == nullptr || row < 1 || At(row) >= it->rows.size()) return nullptr;
    return &it->rows[At(row)];
}

// The cell, made when the row has none there yet.
ListCell* CellOf(short dialogId, short listItem, short row, short field)
{
    ListRow* found = RowOf(dialogId, listItem, row);
    if (found == nullptr || field < 1) return nullptr;
    // Example: asking for field 3 on a row holding one cell resizes cells to 3, so fields 2 and 3
    // start as default cells.
    if (found->cells.size() < At(field) + 1) found->cells.resize(At(field) + 1);
    return &found->cells[At(field)];
}

HeaderItem* HeaderOf(short dialogId, short listItem, short headerItem)
{
    Item* it = LookupItem(dialogId, listItem);
    if (it == nullptr || headerItem < 1 || At(headerItem) >= it->headerItems.size()) return nullptr;
    return &it->headerItems[At(headerItem)];
}

void SelectRows(short dialogId, short listItem, short row, bool select)
{
    Item* it = LookupItem(dialogId, listItem);
    if (it == nullptr) return;
    // AllItems sets every row's flag; any other number touches only that row, and an out-of-range
    // number changes nothing.
    if (row == AllItems)
    {
        for (ListRow& each : it->rows) each.selected = select;
    }
    else if (ListRow* found = RowOf(dialogId, listItem, row))
    {
        found->selected = select;
    }
}

}  // namespace

short ListGetItemCount(short dialogId, short listItem)
{
    const Item* it = LookupItem(dialogId, listItem);
    return it == nullptr ? 0 : static_cast<short>(it->rows.size());
}

void ListInsertItem(short dialogId, short listItem, short row)
{
    Item* it = LookupItem(dialogId, listItem);
    if (it == nullptr) return;
    // A row number inside 1..count inserts before the row now at that place, so the new row takes
    // that number; anything else appends. Example: with 3 rows, row 2 inserts at index 1 and the
    // old row 2 becomes row 3.
    const std::size_t at = row >= 1 && At(row) < it->rows.size() ? At(row) : it->rows.size();
    it->rows.insert(it->rows.begin() + static_cast<std::ptrdiff_t>(at), ListRow {});
}

void ListDeleteItem(short dialogId, short listItem, short row)
{
    Item* it = LookupItem(dialogId, listItem);
    if (it == nullptr) return;
    // AllItems clears every row; an out-of-range number is ignored.
    if (row == AllItems)
        it->rows.clear();
    else if (row >= 1 && At(row) < it->rows.size())
        it->rows.erase(it->rows.begin() + static_cast<std::ptrdiff_t>(At(row)));
}

void ListSetTabItemText(short dialogId, short listItem, short row, short field, const GS::UniString& text)
{
    if (ListCell* cell = CellOf(dialogId, listItem, row, field)) cell->text = text;
}

Icon ListGetTabItemIcon(short dialogId, short listItem, short row, short field)
{
    const ListRow* found = RowOf(dialogId, listItem, row);
    // Unlike the setter, this does not create the cell, so a field the row never had yields a
    // default Icon.
    if (found == nullptr || field < 1 || At(field) >= found->cells.size()) return {};
    return found->cells[At(field)].icon;
}

void ListSetTabItemIcon(short dialogId, short listItem, short row, short field, const Icon& icon)
{
    if (ListCell* cell = CellOf(dialogId, listItem, row, field)) cell->icon = icon;
}

std::int64_t ListGetItemUserData(short dialogId, short listItem, short row)
{
    const ListRow* found = RowOf(dialogId, listItem, row);
    return found == nullptr ? 0 : found->userData;
}

void ListSetItemUserData(short dialogId, short listItem, short row, std::int64_t userData)
{
    if (ListRow* found = RowOf(dialogId, listItem, row)) found->userData = userData;
}

void ListSelectItem(short dialogId, short listItem, short row) { SelectRows(dialogId, listItem, row, true); }
void ListDeselectItem(short dialogId, short listItem, short row) { SelectRows(dialogId, listItem, row, false); }

short ListGetSelected(short dialogId, short listItem, short after)
{
    const Item* it = LookupItem(dialogId, listItem);
    if (it == nullptr) return 0;
    // The start index equals the 1-based row number after, so the scan begins at the row after it.
    // Example: after 0 starts at row 1, after 2 starts at row 3; a negative value starts at row 1.
    // Returns 0 when no later row is selected.
    for (std::size_t i = after < 0 ? 0U : static_cast<std::size_t>(after); i < it->rows.size(); ++i)
        if (it->rows[i].selected) return static_cast<short>(i + 1);
    return 0;
}

short ListGetSelectedCount(short dialogId, short listItem)
{
    const Item* it = LookupItem(dialogId, listItem);
    if (it == nullptr) return 0;
    short count = 0;
    for (const ListRow& row : it->rows) count = static_cast<short>(count + (row.selected ? 1 : 0));
    return count;
}

void ListSetHeaderFlags(short dialogId, short listItem, bool first, bool second, bool third)
{
    Item* it = LookupItem(dialogId, listItem);
    if (it == nullptr) return;
    // The three switches are stored as given, in argument order.
    it->headerSwitches[0] = first;
    it->headerSwitches[1] = second;
    it->headerSwitches[2] = third;
}

short ListGetHeaderItemCount(short dialogId, short listItem)
{
    const Item* it = LookupItem(dialogId, listItem);
    return it == nullptr ? 0 : static_cast<short>(it->headerItems.size());
}

void ListSetHeaderItemCount(short dialogId, short listItem, short count)
{
    // A negative count empties the header items; growing adds default header items.
    if (Item* it = LookupItem(dialogId, listItem)) it->headerItems.resize(count < 0 ? 0U : static_cast<std::size_t>(count));
}

void ListSetHeaderItemFlags(short dialogId, short listItem, short headerItem, short flags, bool on)
{
    if (HeaderItem* header = HeaderOf(dialogId, listItem, headerItem))
    {
        header->flags = flags;
        header->on = on;
    }
}

void ListSetHeaderItemText(short dialogId, short listItem, short headerItem, const GS::UniString& text)
{
    if (HeaderItem* header = HeaderOf(dialogId, listItem, headerItem)) header->text = text;
}

void ListSetHeaderItemIcon(short dialogId, short listItem, short headerItem, const Icon& icon)
{
    if (HeaderItem* header = HeaderOf(dialogId, listItem, headerItem)) header->icon = icon;
}

void ListSetHeaderItemMinSize(short dialogId, short listItem, short headerItem, short minSize)
{
    // The minimum size lives in the tab field of the same number rather than in the header item
    // record, so it is read, changed and written back whole.
    TabField field = ListGetTabField(dialogId, listItem, headerItem);
    field.headerMinSize = minSize;
    ListSetTabField(dialogId, listItem, headerItem, field);
}

short ListGetHeaderItemArrowType(short dialogId, short listItem, short headerItem)
{
    const HeaderItem* header = HeaderOf(dialogId, listItem, headerItem);
    return header == nullptr ? 0 : header->arrow;
}

void ListSetHeaderItemArrowType(short dialogId, short listItem, short headerItem, short arrow)
{
    if (HeaderItem* header = HeaderOf(dialogId, listItem, headerItem)) header->arrow = arrow;
}

short ClickListRow(short dialogId, short listItem, short row, short x, bool add)
{
    const std::string action =
        "click on row " + std::to_string(row) + " of list " + std::to_string(listItem) + " of dialog " + std::to_string(dialogId);
    // Model::Refused is asked with a readable description of the click before anything changes; a
    // refusal returns 0 with the selection untouched.
    if (Model::Refused(action, dialogId, listItem)) return 0;
    Dialog* dialog = Lookup(dialogId);
    // A click without add first clears the selection, so only the clicked row stays selected; with
    // add the clicked row joins the ones already selected.
    if (!add) ListDeselectItem(dialogId, listItem, AllItems);
    if (row != AllItems) ListSelectItem(dialogId, listItem, row);
    ListClickData click {row, x};
    // The click data lives on this stack frame, so its address in the message is usable only while
    // Send runs.
    const short result = Model::Send(*dialog, MsgClick, listItem, reinterpret_cast<std::intptr_t>(&click));
    // The change message is sent only if the dialog is still open after the click was handled; the
    // click's result is returned either way.
    if (!dialog->open) return result;
    Model::Send(*dialog, MsgChange, listItem);
    return result;
}

short ClickListHeader(short dialogId, short listItem, short headerItem)
{
    const std::string action = "click on header item " + std::to_string(headerItem) + " of list " + std::to_string(listItem) +
                               " of dialog " + std::to_string(dialogId);
    if (Model::Refused(action, dialogId, listItem)) return 0;
    Dialog* dialog = Lookup(dialogId);
    ListHeaderClickData click {listItem, headerItem};
    // The header click data carries the list and header item numbers and, like the row click, is
    // valid only during Send.
    return Model::Send(*dialog, MsgListHeaderClick, listItem, reinterpret_cast<std::intptr_t>(&click));
}

}  // namespace DG
