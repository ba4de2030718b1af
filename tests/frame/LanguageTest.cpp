/*
 * Checks switching the add-on's language at run time through SetLanguage while the main palette is
 * open. The fixture opens the palette in German with station mode 2, then clears the host's
 * recorded menu texts, so each test sees only the relabelling it causes itself. Teardown goes back
 * to language 0 and restores the measuring state it saved. The host's "menu-texts" and
 * "gdl-language" facts show what a switch relabelled and what it passed to the library.
 */
#include <gtest/gtest.h>

#include <string>

#include "DG/DG.hpp"
#include "MainObjectFixture.hpp"
#include "frame/MenuIds.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"

namespace
{

constexpr short Palette = Survanto::MainPaletteDialogId;

class Language : public MainObjectFixture
{
protected:
    void SetUp() override
    {
        MainObjectFixture::SetUp();
        before_ = measuringState;
        measuringState.stationMode = 2;
        // Menu command item 1 opens the palette, and the German text checked below confirms that
        // it starts in language 0.
        Main().HandleMenuCommand(MenuChoice(MainPaletteMenu, 1));
        ASSERT_TRUE(DG::IsOpen(Palette));
        ASSERT_EQ(ItemText(), "Messgerät ausrichten");
        Host().menuTexts_.clear();
    }
    void TearDown() override
    {
        Main().SetLanguage(0);
        measuringState = before_;
        MainObjectFixture::TearDown();
    }
    static std::string ItemText() { return DG::GetItemText(Palette, MainPaletteItems::AlignInstrumentItem).ToUtf8(); }

private:
    MeasuringState before_;
};

// The open palette comes back in the new language, the menus are relabelled
// (the debug palette's only in debug mode) and the GDL extension follows.
TEST_F(Language, SwitchingRelabelsPaletteMenusAndLibraryParts)
{
    const std::string others = "[32503/1: Point 3D][32505/1: Écrire un e-mail][32506/1: Aide]"
                               "[32508/1: Ouvrir l'aide en ligne][32509/1: Démarrer la télémaintenance]";
    const struct
    {
        std::uint8_t debugMode;
        std::string menus;
    } cases[] = {{0, "[32500/1: Palette Survanto]" + others},
                 {1, "[32500/1: Palette Survanto][32501/1: Palette de débogage]" + others}};
    // The debug palette's menu, registered as a start in debug mode registers it.
    Host().menus_.push_back({DebugPaletteMenu, DebugPalettePrompts, 0, 1});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.debugMode));
        measuringState.debugMode = c.debugMode;
        // Cleared for each case so the fact holds only this switch's relabelling; language 2 gives
        // the French texts and the library language 3.
        Host().menuTexts_.clear();
        Main().SetLanguage(2);
        EXPECT_EQ(Main().language, 2);
        EXPECT_TRUE(DG::IsOpen(Palette));
        EXPECT_EQ(ItemText(), "Orienter l'appareil");
        EXPECT_EQ(Host().Fact("menu-texts"), c.menus);
        EXPECT_EQ(Host().Fact("gdl-language"), "3");
    }
    // Language 1 gives the English text and the library language 2.
    Main().SetLanguage(1);
    EXPECT_EQ(ItemText(), "Align instrument");
    EXPECT_EQ(Host().Fact("gdl-language"), "2");
}

// A language that does not exist changes nothing.
TEST_F(Language, AnUnknownLanguageChangesNothing)
{
    // -1 lies below the languages 0 to 2 used here, and 3 and 7 lie above them; each leaves
    // language 0, the German text and an empty menu-text record.
    for (const std::int32_t language : {-1, 3, 7})
    {
        Main().SetLanguage(language);
        EXPECT_EQ(Main().language, 0);
        EXPECT_EQ(ItemText(), "Messgerät ausrichten");
        EXPECT_EQ(Host().Fact("menu-texts"), "");
    }
}

}  // namespace
