/*
 * Asks for a profile name. On opening, it loads the default name from a resource string list, and
 * for a new profile it shows that default. Otherwise it shows the name passed in. OK stores the
 * typed text, or the default when nothing was typed.
 */
#include "profiles/SectionNamePalette.hpp"

#include "DG/DG.hpp"
#include "RS/ResourceModule.hpp"

namespace
{

constexpr std::int16_t NameList = 32330;
constexpr std::int16_t DefaultNameEntry = 8;

}  // namespace

SectionNamePalette::SectionNamePalette() { SetDialogId(DialogId); }

SectionNamePalette::~SectionNamePalette() = default;

std::int16_t SectionNamePalette::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t)
{
    if (message == DG::MsgInit)
    {
        InitDialog();
        return 0;
    }
    if (dialogId != GetDialogId() || message != DG::MsgClick) return 0;
    if (item == OkButton)
    {
        name = DG::GetItemText(GetDialogId(), NameItem);
        // An empty entry falls back to the default name, so OK never leaves the name empty.
        if (name.IsEmpty()) name = defaultName;
        return OkButton;
    }
    if (item == CancelButton || item == DG::CloseBox) return item;
    return 0;
}

void SectionNamePalette::InitDialog()
{
    defaultName = RS::GetIndString(NameList, DefaultNameEntry, GetResourceModule());
    if (nameMode == NewProfile) name = defaultName;
    DG::SetItemText(GetDialogId(), NameItem, name);
}
