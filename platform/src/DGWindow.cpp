/*
 * Keeps the dialog manager's windows and the rectangles of their items as fields of the Dialog and
 * Item records held in Model::The(), found by dialog id. Setters do nothing for an unknown id, and
 * getters then give a default: zero, an empty value, false or NoGrow. The user's actions of
 * closing, resizing and growing first change the record and then go through Model::Send to the
 * dialog's callback, which sees the new state. BeginMoveGrowItems and EndMoveGrowItems count
 * nesting and finished brackets, and MoveGrowItem counts the moves made outside any bracket.
 */
#include "DGModel.hpp"

// Windows of the dialog manager: messages, hiding, docking, client place and
// size, and the rectangles of items.
namespace DG
{

namespace
{

using Model::Lookup;
using Model::LookupItem;

}  // namespace

// Gives 0 for an unknown or closed dialog. Otherwise it gives the callback's answer to a click on
// CloseBox, and a nonzero answer means the close was accepted, so the palette is closed.
short CloseByUser(short dialogId)
{
    Dialog* dialog = Lookup(dialogId);
    if (dialog == nullptr || !dialog->open) return 0;
    const short result = Model::Send(*dialog, MsgClick, CloseBox);
    if (result != 0) ClosePalette(dialogId);
    return result;
}

short SendDialogMessage(short dialogId, short message, short item, std::intptr_t data)
{
    Dialog* dialog = Lookup(dialogId);
    return dialog == nullptr || !dialog->open ? 0 : Model::Send(*dialog, message, item, data);
}

void HidePalette(short dialogId)
{
    if (Dialog* dialog = Lookup(dialogId)) dialog->hidden = true;
}

void ShowPalette(short dialogId)
{
    if (Dialog* dialog = Lookup(dialogId)) dialog->hidden = false;
}

bool IsPaletteHidden(short dialogId)
{
    const Dialog* dialog = Lookup(dialogId);
    return dialog != nullptr && dialog->hidden;
}

void DisablePalette(short dialogId)
{
    if (Dialog* dialog = Lookup(dialogId)) dialog->disabled = true;
}

void EnablePalette(short dialogId)
{
    if (Dialog* dialog = Lookup(dialogId)) dialog->disabled = false;
}

bool IsPaletteDisabled(short dialogId)
{
    const Dialog* dialog = Lookup(dialogId);
    return dialog != nullptr && dialog->disabled;
}

void SetPaletteDocked(short dialogId, bool docked)
{
    if (Dialog* dialog = Lookup(dialogId)) dialog->docked = docked;
}

// A null guid matches nothing. Otherwise the first dialog in id order whose guid matches decides
// the result.
bool IsPaletteDocked(const GS::Guid& guid)
{
    if (guid.IsNull()) return false;
    for (const auto& [id, dialog] : Model::The().dialogs)
        if (dialog->guid == guid) return dialog->docked;
    return false;
}

Point GetClientPosition(short dialogId)
{
    const Dialog* dialog = Lookup(dialogId);
    return dialog == nullptr ? Point {} : dialog->position;
}

void SetClientPosition(short dialogId, short x, short y)
{
    if (Dialog* dialog = Lookup(dialogId)) dialog->position = {x, y};
}

Size GetClientSize(short dialogId)
{
    const Dialog* dialog = Lookup(dialogId);
    return dialog == nullptr ? Size {} : dialog->size;
}

void SetClientSize(short dialogId, short width, short height)
{
    if (Dialog* dialog = Lookup(dialogId)) dialog->size = {width, height};
}

// The size is set before MsgResize is sent, so the callback reads the new size. The callback's
// answer is returned, and it is 0 for an unknown or closed dialog.
short ResizeByUser(short dialogId, short width, short height)
{
    SetClientSize(dialogId, width, height);
    return SendDialogMessage(dialogId, MsgResize, 0, 0);
}

void SetDialogGrowType(short dialogId, short growType)
{
    if (Dialog* dialog = Lookup(dialogId)) dialog->growType = growType;
}

short GetDialogGrowType(short dialogId)
{
    const Dialog* dialog = Lookup(dialogId);
    return dialog == nullptr ? NoGrow : dialog->growType;
}

// Sets the new size, then sends two MsgGrow messages whose GrowData differs only in its second
// value, 1 and then 0. Each message points at a local, which stays valid only during its call.
void GrowByUser(short dialogId, short width, short height)
{
    SetClientSize(dialogId, width, height);
    GrowData dragging {1, 1};
    SendDialogMessage(dialogId, MsgGrow, 0, reinterpret_cast<std::intptr_t>(&dragging));
    GrowData done {1, 0};
    SendDialogMessage(dialogId, MsgGrow, 0, reinterpret_cast<std::intptr_t>(&done));
}

// Right and bottom are left plus width and top plus height, so left 10 and width 30 give right 40.
// The sum is narrowed back to short after int promotion.
Rect GetItemRect(short dialogId, short item)
{
    const Item* it = LookupItem(dialogId, item);
    if (it == nullptr) return {};
    return {it->left, it->top, static_cast<short>(it->left + it->width), static_cast<short>(it->top + it->height)};
}

// The inverse of GetItemRect: a rect of 10..40 stores width 30.
void SetItemRect(short dialogId, short item, const Rect& rect)
{
    if (Item* it = LookupItem(dialogId, item))
    {
        it->left = rect.left;
        it->top = rect.top;
        it->width = static_cast<short>(rect.right - rect.left);
        it->height = static_cast<short>(rect.bottom - rect.top);
    }
}

// Brackets may nest, and the depth counts the open ones.
void BeginMoveGrowItems(short dialogId)
{
    if (Dialog* dialog = Lookup(dialogId)) ++dialog->moveGrowDepth;
}

void EndMoveGrowItems(short dialogId)
{
    Dialog* dialog = Lookup(dialogId);
    // An End with no open Begin changes nothing. Each accepted End, inner ones included, adds one
    // to moveGrowBrackets.
    if (dialog == nullptr || dialog->moveGrowDepth == 0) return;
    --dialog->moveGrowDepth;
    ++dialog->moveGrowBrackets;
}

void MoveGrowItem(short dialogId, short item, short hMove, short vMove, short hGrow, short vGrow)
{
    Dialog* dialog = Lookup(dialogId);
    Item* it = dialog == nullptr ? nullptr : dialog->FindItem(item);
    if (it == nullptr) return;
    // Counts moves made outside any Begin/End bracket. The move still takes effect.
    if (dialog->moveGrowDepth == 0) ++dialog->looseMoveGrows;
    it->left = static_cast<short>(it->left + hMove);
    it->top = static_cast<short>(it->top + vMove);
    it->width = static_cast<short>(it->width + hGrow);
    it->height = static_cast<short>(it->height + vGrow);
}

}  // namespace DG
