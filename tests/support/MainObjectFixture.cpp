/*
 * Per test, clears the dialog manager, starts a fresh in-process host, takes the main object from
 * theSurvanto and opens a new project; teardown destroys the host before clearing dialogs again.
 * The helpers feed points, palette values and menu choices into the running add-on.
 */
#include "MainObjectFixture.hpp"

#include "DG/DG.hpp"
#include "frame/AddOnGlobals.hpp"
#include "measuring/MainPaletteItems.hpp"

void MainObjectFixture::SetUp()
{
    DG::ForgetAllDialogs();
    host_ = std::make_unique<InProcessHost>();
    survanto_ = theSurvanto.load();
    // A null main object ends setup, so the test body does not run.
    ASSERT_NE(survanto_, nullptr);
    Host().NewProject();
}

void MainObjectFixture::TearDown()
{
    host_.reset();
    DG::ForgetAllDialogs();
}

void MainObjectFixture::SetPoints(const std::vector<API_Coord3D>& points)
{
    Main().actionPoints.Clear();
    for (const API_Coord3D& p : points) Main().actionPoints.Add(p);
    // pointStep is set to the number of points just given.
    Main().pointStep = static_cast<std::int16_t>(points.size());
}

void MainObjectFixture::SetItem(std::int16_t item, double value) { Main().SetMainPaletteItemValue(item, value); }

void MainObjectFixture::ChooseOption(std::int16_t item)
{
    // The chosen item gets 1 and the other four 0; an item outside that range leaves all five at
    // 0.
    for (std::int16_t option = MainPaletteItems::FirstOptionItem; option <= MainPaletteItems::FifthOptionItem; ++option)
        SetItem(option, option == item ? 1.0 : 0.0);
}

std::vector<API_Element> MainObjectFixture::ElementsOfType(API_ElemTypeID type)
{
    std::vector<API_Element> found;
    // Copies of the records, so later changes to the model do not show in them.
    for (const SimHost::StoredElement& e : Model().content.elements)
        if (e.record.header.typeID == type) found.push_back(e.record);
    return found;
}

API_MenuParams MainObjectFixture::MenuChoice(std::int16_t menu, std::int32_t item)
{
    auto params = ClearedRecord<API_MenuParams>();
    params.menuResID = menu;
    params.itemIndex = item;
    return params;
}

void MainObjectFixture::Menu(std::int16_t menu, std::int32_t item)
{
    const API_MenuParams params = MenuChoice(menu, item);
    // Only the first handler registered for the menu gets the choice; with none the test fails but
    // goes on.
    for (const auto& [handled, handler] : Host().menuHandlers_)
        if (handled == menu)
        {
            handler(&params);
            return;
        }
    ADD_FAILURE() << "no handler for menu " << menu;
}
