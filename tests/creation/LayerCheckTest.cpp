/*
 * Tests the check of a tool's layer that runs before an element is created. A usable layer passes
 * with no question. A deleted or hidden layer opens the layer-changer dialog, and its answer
 * either picks another layer, shows the hidden one, or stops creation. SetUp leaves one collected
 * point, so CreateColumn can run at once. AnswerDialogs installs the callback that fills each
 * dialog and returns its closing code, and Note records what the dialog showed before that answer.
 * Marker slots checked through CheckToolLayer keep their layers in perTypeLayers and freeAreaLayer
 * rather than in the tool defaults.
 */
#include "CreationFixture.hpp"
#include "DG/DG.hpp"
#include "creation/LayerChangerDlg.hpp"
#include "measuring/MainPaletteItems.hpp"

// The add-on's exported entry points, handed together to Host().LoadStatic in the test where the
// host refuses tool defaults.
extern "C" GSErrCode GetExportedFuncAddrs(std::int32_t, API_ExportedFuncs*);
extern "C" GSErrCode SetImportedFuncAddrs(std::int32_t, const HostServiceTable*);

// The column tool's layer is 1 ("Archicad-Ebene"); layers 2 and 3 are added hidden
// or visible as each test needs.

namespace
{

// Puts the layer into the dialog's chooser and returns the code the dialog closes with. Accept by
// default, so the picked layer is taken; the cancel test passes other codes.
short PickLayer(DG::Dialog& dialog, short layer, short closing = DG::Accept)
{
    DG::SetItemValue(dialog.resourceId, LayerChangerDlg::LayerChooserItem, layer);
    return closing;
}

}  // namespace

class LayerCheckTest : public CreationFixture
{
protected:
    void SetUp() override
    {
        CreationFixture::SetUp();
        // Anchor 0, the fifth option and one point at (1,1,0) give CreateColumn a place in every
        // test, so each test only sets up layers and answers.
        ChooseAnchor(0);
        ChooseOption(MainPaletteItems::FifthOptionItem);
        SetPoints({{1, 1, 0}});
    }

    std::int16_t ColumnToolLayer() { return ToolDefaults(API_ColumnID).header.layer; }
    // operator[] creates the entry or overwrites one already at that index.
    void AddLayer(std::int16_t index, const char* name, std::int32_t flags) { Model().content.layers[index] = {name, flags}; }
    // at() throws for an index never added, so asking about a missing layer fails the test instead
    // of reading a new empty entry.
    bool LayerHidden(std::int16_t index) { return (Model().content.layers.at(index).flags & APILay_Hidden) != 0; }

    // Both vectors get one entry per dialog, in the order shown, so index 0 is the first question.
    std::vector<std::string> messages;
    std::vector<bool> showButtonVisible;

    // Notes what each question showed before the answer is given.
    void Note(DG::Dialog& dialog)
    {
        messages.push_back(DG::GetItemText(dialog.resourceId, LayerChangerDlg::MessageItem).ToUtf8());
        showButtonVisible.push_back(DG::IsItemVisible(dialog.resourceId, LayerChangerDlg::ShowLayerButton));
    }
};

TEST_F(LayerCheckTest, UsableLayersPassWithoutAQuestion)
{
    // Every dialog would cancel, so two columns being created also proves that no question was
    // asked.
    AnswerDialogs([](DG::Dialog&) { return short(DG::Cancel); });
    Main().CreateColumn();
    // A locked layer is no reason to ask: the second column is still made on layer 1.
    Model().content.layers[1].flags = APILay_Locked;
    Main().CreateColumn();
    EXPECT_EQ(dialogsShown, 0);
    const std::vector<API_Element> columns = ElementsOfType(API_ColumnID);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1].header.layer, 1);
}

TEST_F(LayerCheckTest, DeletedLayerIsReplacedByTheChosenOne)
{
    AddLayer(2, "Stützen", 0);
    // Layer 7 was never added, so the tool points at a deleted layer.
    ToolDefaults(API_ColumnID).header.layer = 7;
    AnswerDialogs([this](DG::Dialog& dialog) {
        Note(dialog);
        return PickLayer(dialog, 2);
    });
    Main().CreateColumn();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(messages.at(0), "Die Ebene für dieses Werkzeug wurde gelöscht.\r\nBitte wählen Sie eine andere Ebene aus.");
    // The show button is hidden for a deleted layer, because there is nothing to make visible.
    EXPECT_FALSE(showButtonVisible.at(0));
    // The pick is written back into the tool's defaults, not only used for this one column.
    EXPECT_EQ(ColumnToolLayer(), 2);
    EXPECT_EQ(OnlyElement(API_ColumnID).header.layer, 2);
}

TEST_F(LayerCheckTest, DeletedLayerThenAHiddenChoiceAsksAgainAndShowsIt)
{
    AddLayer(3, "Versteckt", APILay_Hidden);
    ToolDefaults(API_ColumnID).header.layer = 7;
    AnswerDialogs([this](DG::Dialog& dialog) {
        Note(dialog);
        // The first answer picks the hidden layer 3, so the check runs again on that choice. The
        // second dialog is then answered with the show button.
        if (dialogsShown == 1) return PickLayer(dialog, 3);
        DG::ClickItem(dialog.resourceId, LayerChangerDlg::ShowLayerButton);
        return short(DG::Accept);
    });
    Main().CreateColumn();
    ASSERT_EQ(dialogsShown, 2);
    EXPECT_EQ(messages.at(1),
              "Die Ebene \"Versteckt\" ist ausgeblendet. Bitte machen Sie diese sichtbar oder wählen für dieses Werkzeug eine "
              "andere Ebene.");
    EXPECT_TRUE(showButtonVisible.at(1));
    // Clicking the show button clears the hidden flag in the model's layer table.
    EXPECT_FALSE(LayerHidden(3));
    EXPECT_EQ(ColumnToolLayer(), 3);
    EXPECT_EQ(OnlyElement(API_ColumnID).header.layer, 3);
}

TEST_F(LayerCheckTest, HiddenLayerMadeVisibleOrExchanged)
{
    AddLayer(2, "Stützen", 0);
    Model().content.layers[1].flags = APILay_Hidden;
    AnswerDialogs([](DG::Dialog& dialog) {
        DG::ClickItem(dialog.resourceId, LayerChangerDlg::ShowLayerButton);
        return short(DG::Accept);
    });
    Main().CreateColumn();
    EXPECT_FALSE(LayerHidden(1));
    EXPECT_EQ(OnlyElement(API_ColumnID).header.layer, 1);

    // Clearing elements lets OnlyElement find the new column alone. Layer 1 must be hidden again
    // because the first half made it visible.
    Model().content.elements.clear();
    Model().content.layers[1].flags = APILay_Hidden;
    AnswerDialogs([](DG::Dialog& dialog) { return PickLayer(dialog, 2); });
    Main().CreateColumn();
    // Choosing another layer leaves the hidden one hidden.
    EXPECT_TRUE(LayerHidden(1));
    EXPECT_EQ(ColumnToolLayer(), 2);
    EXPECT_EQ(OnlyElement(API_ColumnID).header.layer, 2);
}

TEST_F(LayerCheckTest, CancelOrCloseBoxCreatesNothing)
{
    // Each closing code is tried on a hidden layer: Cancel and -1, the close box the test name
    // refers to.
    for (const short closing : {short(DG::Cancel), short(-1)})
    {
        Model().content.layers[1].flags = APILay_Hidden;
        AnswerDialogs([closing](DG::Dialog& dialog) { return PickLayer(dialog, 1, closing); });
        // pointStep 1 stands for an action under way. The refused check resets it to 0, keeps the
        // single collected point and records no undo step.
        Main().pointStep = 1;
        Main().CreateColumn();
        EXPECT_TRUE(Model().content.elements.empty()) << closing;
        EXPECT_TRUE(Model().undoSteps.empty()) << closing;
        EXPECT_EQ(Main().pointStep, 0) << closing;
        EXPECT_FALSE(Main().elementCreated) << closing;
        EXPECT_EQ(Main().actionPoints.GetSize(), 1u) << closing;
    }
}

TEST_F(LayerCheckTest, MarkerSlotsHoldTheirOwnLayers)
{
    AddLayer(2, "Messpunkte", 0);
    Model().content.layers[1].flags = APILay_Hidden;
    // Slot 3 keeps its layer in perTypeLayers[3] and slot 12 in freeAreaLayer. Both start on
    // hidden layer 1, so each check asks once.
    Main().perTypeLayers[3] = 1;
    Main().freeAreaLayer = 1;
    AnswerDialogs([](DG::Dialog& dialog) { return PickLayer(dialog, 2); });
    std::int32_t slot = 3;
    // The slot goes in through the third pointer; the first two are null here.
    EXPECT_TRUE(Main().CheckToolLayer(nullptr, nullptr, &slot));
    EXPECT_EQ(Main().perTypeLayers[3], 2);
    slot = 12;
    EXPECT_TRUE(Main().CheckToolLayer(nullptr, nullptr, &slot));
    EXPECT_EQ(Main().freeAreaLayer, 2);
    // The object tool's own default stays on layer 1: a slot's pick changes only that slot.
    EXPECT_EQ(ToolDefaults(API_ObjectID).header.layer, 1);
    EXPECT_EQ(dialogsShown, 2);

    // Slots below 0 and right next to 12 return false without asking, so dialogsShown stays at 2.
    for (const std::int32_t outside : {-1, 11, 13})
    {
        slot = outside;
        EXPECT_FALSE(Main().CheckToolLayer(nullptr, nullptr, &slot)) << outside;
    }
    EXPECT_EQ(dialogsShown, 2);
}

// Without the tool's defaults the host gives no tool layer: nothing is asked and
// nothing created. A marker slot holds its own layer and is checked as ever.
TEST_F(LayerCheckTest, ToolDefaultsTheHostRefusesCreateNothing)
{
    // From here on every request for element defaults fails. LoadStatic connects the add-on's
    // entry points to the simulated host.
    Host().FailService(HostSlot::HostGetElementDefaults);
    Host().LoadStatic({GetExportedFuncAddrs, SetImportedFuncAddrs});
    AnswerDialogs([](DG::Dialog& dialog) { return PickLayer(dialog, 1); });
    Main().pointStep = 1;
    Main().CreateColumn();
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(Model().content.elements.empty());
    EXPECT_TRUE(Model().undoSteps.empty());
    EXPECT_EQ(Main().pointStep, 0);

    // The slot's layer comes from perTypeLayers rather than the refused defaults, so this check
    // still passes, without a dialog.
    Main().perTypeLayers[3] = 1;
    std::int32_t slot = 3;
    EXPECT_TRUE(Main().CheckToolLayer(nullptr, nullptr, &slot));
    EXPECT_EQ(dialogsShown, 0);
}
