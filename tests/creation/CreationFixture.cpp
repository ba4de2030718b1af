/*
 * Helpers for creation tests: they choose an anchor in the main palette's popup after filling it
 * with nine entries, fetch the one element of a type, check that an action's collected points and
 * step were reset, and pass each modal dialog to a test's answerer while counting it.
 */
#include "CreationFixture.hpp"

#include "DG/DG.hpp"
#include "measuring/MainPaletteItems.hpp"

void CreationFixture::ChooseAnchor(std::int16_t anchor)
{
    constexpr short Palette = Survanto::MainPaletteDialogId;
    constexpr short AnchorMenu = MainPaletteItems::AnchorItem;
    Main().MainPaletteItemValue(AnchorMenu);
    DG::PopupSetItemCount(Palette, AnchorMenu, 9);
    for (short entry = 1; entry <= 8; ++entry)
        DG::PopupSetItemIcon(Palette, AnchorMenu, entry, static_cast<short>(32569 + entry));
    DG::PopupSetItemIcon(Palette, AnchorMenu, 9, 32597);
    // An anchor of 0 selects entry 9, the last; any other value selects its own entry.
    DG::PopupSelectItem(Palette, AnchorMenu, anchor == 0 ? short(9) : anchor);
}

API_Element CreationFixture::OnlyElement(API_ElemTypeID type)
{
    const std::vector<API_Element> found = ElementsOfType(type);
    // A wrong count fails the test without stopping it; when nothing was found, a cleared record
    // is returned rather than reading past the end.
    EXPECT_EQ(found.size(), 1u);
    if (found.empty())
    {
        auto none = ClearedRecord<API_Element>();
        return none;
    }
    return found.front();
}

void CreationFixture::ExpectActionEmptied(const std::string& name)
{
    EXPECT_TRUE(Main().actionPoints.IsEmpty()) << name;
    EXPECT_EQ(Main().pointStep, 0) << name;
}

void CreationFixture::AnswerDialogs(std::function<short(DG::Dialog&)> answer)
{
    // The lambda holds its own copy of the answer function.
    DG::SetModalAnswerer([this, answer](DG::Dialog& dialog) {
        ++dialogsShown;
        return answer(dialog);
    });
}
