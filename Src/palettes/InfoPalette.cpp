/*
 * A palette that shows one prompt string from the prompt list. SetPrompt stores the index even
 * while the palette is closed, and MsgInit shows the stored prompt once the palette opens.
 */
#include "palettes/InfoPalette.hpp"

#include "DG/DG.hpp"
#include "RS/ResourceModule.hpp"
#include "frame/CurrentResourceModule.hpp"
#include "frame/PaletteGuids.hpp"
#include "frame/StringLists.hpp"

InfoPalette::InfoPalette()
{
    SetDialogId(DialogId);
    SetPaletteGuid(infoPaletteGuid);
}

std::int16_t InfoPalette::DialogCallback(std::int16_t message, std::int16_t dialogId, std::int16_t item, std::intptr_t)
{
    if (dialogId != DialogId && message != DG::MsgInit) return 0;
    if (message == DG::MsgInit) ShowStoredPrompt();
    if (message == DG::MsgClick && item == DG::CloseBox) return -1;
    return 0;
}

void InfoPalette::SetPrompt(std::int16_t index)
{
    prompt_ = index;
    // While closed, only the index is kept; ShowStoredPrompt shows it later.
    if (GetOpenMode() == Closed) return;
    DG::SetItemText(DialogId, PromptItem, RS::GetIndString(PromptStringListId, index, CurrentResourceModule()));
}

void InfoPalette::ShowStoredPrompt() { SetPrompt(prompt_); }
