/*
 * Tests that a profile is taken from selected fills relative to one selected hotspot, placed back
 * as fills, and drawn in the palette's preview, all against a simulated host. The fixture writes
 * straight into the host's model: each Draw helper stores an element built from the tool's
 * defaults and adds it to the selection, and AlertTexts turns recorded error alerts into numbers.
 * Some tests replace a host service with a wrapper that calls the saved service and then changes
 * its answer. Each wrapper reads its switch from a file-level variable that the test sets before
 * the call.
 */
#include <string>
#include <vector>

#include "ElementServices.hpp"
#include "ReplacedServices.hpp"
#include "SectionPaletteFixture.hpp"
#include "profiles/SectionPaletteItems.hpp"

// Profiles taken from fills drawn in the project, placed back as fills, and the
// palette's preview, in the simulated host.

namespace
{

using namespace SectionPaletteItems;

struct Ring
{
    std::vector<API_Coord> corners;  // closed by repeating the first
};

// The host refusing the selection read that counts the elements, or the one that lists them.
bool refuseCounting = false;
// The host's own selection service, saved by REPLACE_HOST_SERVICE so that reads not refused go
// through to it.
HostServiceSignature::HostGetSelection hostSelection = nullptr;
// The counting read is the one made without a neig list. With refuseCounting set, only that read
// fails; with it cleared, only the listing read fails. The other read goes to the saved service.
GSErrCode SelectionReadRefused(HostToken token, API_SelectionInfo* info, std::vector<API_Neig>* neigs, bool onlyEditable,
                               bool ignorePartial)
{
    if ((neigs == nullptr) == refuseCounting) return APIERR_GENERAL;
    return hostSelection(token, info, neigs, onlyEditable, ignorePartial);
}

// The host refusing the tool defaults of one element type, after writing the
// record part way: only its answer tells.
API_ElemTypeID refusedDefaults = 0;
HostServiceSignature::HostGetElementDefaults hostDefaults = nullptr;
// The saved service always runs first, so the record is written as usual. Only the answer becomes
// an error, and only when the record's type is refusedDefaults.
GSErrCode DefaultsOfOneTypeRefused(HostToken token, API_Element* element, API_ElementMemo* memo)
{
    const GSErrCode read = hostDefaults(token, element, memo);
    return element->header.typeID == refusedDefaults ? APIERR_GENERAL : read;
}

class ProfileFillsTest : public SectionPaletteTest
{
protected:
    // Recorded alerts are cleared so that AlertTexts sees only what this test raises.
    void SetUp() override
    {
        SectionPaletteTest::SetUp();
        DG::ClearRecordedAlerts();
    }

    // A fill drawn by the user with the tool's settings, selected.
    API_Guid DrawFill(const std::vector<Ring>& rings, const std::vector<API_PolyArc>& arcs = {})
    {
        // Coords start with an unused entry and pends with 0, and each ring adds the index of its
        // last corner. One ring of four corners gives coords of size 5 and pends {0, 4}.
        SimHost::StoredElement fill;
        fill.record = Model().DefaultsFor(API_HatchID, 0).record;
        fill.memo.coords = {API_Coord {}};
        fill.memo.pends = {0};
        for (const Ring& ring : rings)
        {
            fill.memo.coords.insert(fill.memo.coords.end(), ring.corners.begin(), ring.corners.end());
            fill.memo.pends.push_back(static_cast<std::int32_t>(fill.memo.coords.size() - 1));
        }
        fill.memo.parcs = arcs;
        // The counts leave out those leading entries: one ring of four corners and no arcs gives
        // {4, 1, 0}.
        fill.record.hatch.poly = {static_cast<std::int32_t>(fill.memo.coords.size() - 1),
                                  static_cast<std::int32_t>(fill.memo.pends.size() - 1), static_cast<std::int32_t>(arcs.size())};
        // Pen 4 and fill index 2 are what a profile taken from this fill carries; placed fills are
        // checked to take the tool's values instead.
        fill.record.hatch.fillPen = 4;
        fill.record.hatch.fillInd = 2;
        return Add(fill);
    }
    API_Guid DrawHotspot(double x, double y)
    {
        SimHost::StoredElement hotspot;
        hotspot.record = Model().DefaultsFor(API_HotspotID, 0).record;
        hotspot.record.hotspot.position = {x, y};
        return Add(hotspot);
    }
    API_Guid DrawWall()
    {
        SimHost::StoredElement wall;
        wall.record = Model().DefaultsFor(API_WallID, 0).record;
        wall.record.wall.endC = {1, 0};
        return Add(wall);
    }
    // The element is taken by value, given a new guid and marked as having a memo only if it is a
    // fill. It is appended to the model, and its neig, of the kind for its type, is appended to
    // the selection.
    API_Guid Add(SimHost::StoredElement element)
    {
        element.record.header.guid = Model().NewGuid();
        element.record.header.hasMemo = element.record.header.typeID == API_HatchID;
        Model().content.elements.push_back(element);
        auto neig = ClearedRecord<API_Neig>();
        neig.guid = element.record.header.guid;
        neig.neigID = SimHost::NeigOfElementType(element.record.header.typeID);
        Model().selection.push_back(neig);
        return neig.guid;
    }

    // Every recorded alert must carry the error title. Its first text maps to 40 when no hotspot
    // is selected, 41 for more than one, 42 when no fill is selected, and 0 for any other text.
    std::vector<std::int32_t> AlertTexts()
    {
        std::vector<std::int32_t> texts;
        for (const DG::AlertRecord& alert : DG::RecordedAlerts())
        {
            EXPECT_EQ(alert.title.ToUtf8(), "Survanto - Fehler!");
            texts.push_back(alert.text1.ToUtf8() == "Es ist kein Fixpunkt ausgewählt"            ? 40
                            : alert.text1.ToUtf8() == "Es sind mehr als ein Fixpunkt ausgewählt" ? 41
                            : alert.text1.ToUtf8() == "Es ist keine Schraffur ausgewählt"        ? 42
                                                                                                 : 0);
        }
        return texts;
    }

    // The pointers point into the model's element vector and are valid only until that vector
    // changes, for example by clear or push_back.
    std::vector<const SimHost::StoredElement*> Placed(API_ElemTypeID type)
    {
        std::vector<const SimHost::StoredElement*> found;
        for (const SimHost::StoredElement& e : Model().content.elements)
            if (e.record.header.typeID == type) found.push_back(&e);
        return found;
    }

    // Starts at index first, so passing 1 skips a memo's unused leading entry.
    static std::vector<std::vector<double>> Corners(const std::vector<API_Coord>& coords, std::size_t first)
    {
        std::vector<std::vector<double>> corners;
        for (std::size_t i = first; i < coords.size(); ++i) corners.push_back({coords[i].x, coords[i].y});
        return corners;
    }
};

// The corners are taken less the hotspot (2, 3): (2, 3) becomes (0, 0) and (4, 5) becomes (2, 2).
// The profile's coords and ends are read from index 1.
TEST_F(ProfileFillsTest, FillsAreTakenRelativeToTheHotspot)
{
    DrawWall();
    DrawFill({{{{2, 3}, {4, 3}, {4, 5}, {2, 3}}}});
    DrawHotspot(2, 3);
    ASSERT_TRUE(Profiles().PolygonsFromSelectedFills());
    ASSERT_EQ(Profiles().currentPolygons.GetSize(), 1u) << "the wall is passed over";
    const SectionPalette::SectionDataType& polygon = Profiles().currentPolygons[0];
    ASSERT_EQ(polygon.coordCount, 4);
    std::vector<API_Coord> coords;
    for (std::int32_t i = 1; i <= polygon.coordCount; ++i) coords.push_back(polygon.coords[static_cast<std::uint32_t>(i)]);
    EXPECT_EQ(Corners(coords, 0), (std::vector<std::vector<double>> {{0, 0}, {2, 0}, {2, 2}, {0, 0}}));
    EXPECT_EQ(polygon.endCount, 1);
    EXPECT_EQ(polygon.ends[1], 4);
    EXPECT_EQ(polygon.fillPen, 4);
    EXPECT_EQ(polygon.fillPattern, 2);
    EXPECT_TRUE(AlertTexts().empty());
}

// Each case starts from an empty selection and a stale polygon in currentPolygons, which a refusal
// must clear. Elements from earlier cases stay in the model but are no longer selected.
TEST_F(ProfileFillsTest, ASelectionWithoutOneHotspotAndAFillIsRefusedWithItsAlert)
{
    struct Case
    {
        const char* name;
        int hotspots;
        int fills;
        std::int32_t alert;
    };
    const std::vector<Case> cases {
        {"a fill alone", 0, 1, 40},
        {"nothing", 0, 0, 40},
        {"two hotspots", 2, 1, 41},
        {"a hotspot alone", 1, 0, 42},
    };
    for (const Case& c : cases)
    {
        Model().selection.clear();
        DG::ClearRecordedAlerts();
        Profiles().currentPolygons.Add(SectionPalette::SectionDataType {});
        for (int i = 0; i < c.fills; ++i) DrawFill({{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}});
        for (int i = 0; i < c.hotspots; ++i) DrawHotspot(i, 0);
        EXPECT_FALSE(Profiles().PolygonsFromSelectedFills()) << c.name;
        EXPECT_EQ(AlertTexts(), std::vector<std::int32_t> {c.alert}) << c.name;
        EXPECT_TRUE(Profiles().currentPolygons.IsEmpty()) << c.name;
    }
}

// Either read of the selection refused: the selection cannot be read, whatever it holds.
TEST_F(ProfileFillsTest, ASelectionThatCannotBeReadIsRefusedWithItsAlert)
{
    DrawFill({{{{2, 3}, {4, 3}, {4, 5}, {2, 3}}}});
    DrawHotspot(2, 3);
    // Each pass builds its own ReplacedServices and sets which read fails before the call. Both
    // failures give the no-fill alert 42.
    for (const bool counting : {true, false})
    {
        const std::string name = counting ? "counting refused" : "listing refused";
        DG::ClearRecordedAlerts();
        Profiles().currentPolygons.Add(SectionPalette::SectionDataType {});
        ReplacedServices replaced(Host());
        refuseCounting = counting;
        hostSelection = REPLACE_HOST_SERVICE(replaced, HostGetSelection, SelectionReadRefused);
        EXPECT_FALSE(Profiles().PolygonsFromSelectedFills()) << name;
        EXPECT_EQ(AlertTexts(), std::vector<std::int32_t> {42}) << name;
        EXPECT_TRUE(Profiles().currentPolygons.IsEmpty()) << name;
    }
}

// The first fill claims 40 coords against 4 in its memo and is passed over. The second fill is
// taken relative to the hotspot (5, 5), so its coord 2, (6, 5), gives x 1.
TEST_F(ProfileFillsTest, AFillWhoseMemoFallsShortOfItsCountsIsPassedOver)
{
    const API_Guid broken = DrawFill({{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}});
    DrawFill({{{{5, 5}, {6, 5}, {6, 6}, {5, 5}}}});
    DrawHotspot(5, 5);
    Model().Find(broken)->record.hatch.poly.nCoords = 40;
    ASSERT_TRUE(Profiles().PolygonsFromSelectedFills());
    ASSERT_EQ(Profiles().currentPolygons.GetSize(), 1u);
    EXPECT_EQ(Profiles().currentPolygons[0].coords[2].x, 1.0) << "the second fill, about (5, 5)";
}

// A profile from two fills (one with a hole, one with an arc edge), named in the
// palette, becomes current; placed elsewhere and taken back it keeps its geometry.
TEST_F(ProfileFillsTest, AProfileFromFillsPlacedAndTakenBackKeepsItsGeometry)
{
    // The first fill is a 4 by 3 outer ring of five corners with a hole of four; the second fill's
    // edge from coord 2 is an arc of 1.2. Taken relative to the hotspot (1, 0) and placed at (10,
    // 5), every corner moves by (9, 5), so (0, 0) lands at (9, 5).
    DrawFill({{{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}}}, {{{1, 1}, {2, 1}, {2, 2}, {1, 1}}}});
    DrawFill({{{{5, 0}, {7, 0}, {7, 2}, {5, 0}}}}, {{2, 3, 1.2}});
    DrawHotspot(1, 0);
    AnswerName("Bogen");
    DG::ChangeItem(PaletteDialog, NewProfilePopUp, ProfileFromFills);
    ASSERT_EQ(Names(), (std::vector<std::string> {"Bogen"}));
    EXPECT_EQ(Profiles().currentProfile, 1) << "the new profile is current";
    ASSERT_EQ(Profiles().currentPolygons.GetSize(), 2u);
    std::vector<SectionPalette::SectionDataType> taken;
    for (const auto& polygon : Profiles().currentPolygons) taken.push_back(polygon);

    // Emptying the model leaves only what placing makes to be found afterwards.
    Model().content.elements.clear();
    Model().selection.clear();
    const std::size_t stepsBefore = Model().undoSteps.size();
    Host().inputAnswers_ = {SimHost::InputAnswer::Picked({10, 5, 0})};
    DG::ClickItem(PaletteDialog, PlaceButton);
    EXPECT_EQ(Model().undoSteps.size(), stepsBefore + 1) << "one undo step";
    const auto fills = Placed(API_HatchID);
    const auto hotspots = Placed(API_HotspotID);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(hotspots.size(), 1u);
    EXPECT_EQ(hotspots[0]->record.hotspot.position.x, 10.0);
    EXPECT_EQ(hotspots[0]->record.hotspot.position.y, 5.0);
    EXPECT_EQ(Corners(fills[0]->memo.coords, 1),
              (std::vector<std::vector<double>> {{9, 5}, {13, 5}, {13, 8}, {9, 8}, {9, 5}, {10, 6}, {11, 6}, {11, 7}, {10, 6}}));
    // The outer ring ends at index 5 and the hole at 9, as in the drawn fill.
    EXPECT_EQ(fills[0]->memo.pends, (std::vector<std::int32_t> {0, 5, 9}));
    ASSERT_EQ(fills[1]->memo.parcs.size(), 1u);
    EXPECT_EQ(fills[1]->memo.parcs[0].begIndex, 2);
    EXPECT_DOUBLE_EQ(fills[1]->memo.parcs[0].arcAngle, 1.2);
    const API_Element tool = Model().DefaultsFor(API_HatchID, 0).record;
    EXPECT_EQ(fills[1]->record.hatch.fillPen, tool.hatch.fillPen) << "the fill tool's settings, not the profile's";
    EXPECT_EQ(fills[1]->record.hatch.fillInd, tool.hatch.fillInd);

    // Selects everything placed. Taken again relative to the placed hotspot at (10, 5), the
    // corners come back as first taken: (9, 5) less (10, 5) is (-1, 0).
    for (const SimHost::StoredElement& e : Model().content.elements)
    {
        auto neig = ClearedRecord<API_Neig>();
        neig.guid = e.record.header.guid;
        neig.neigID = SimHost::NeigOfElementType(e.record.header.typeID);
        Model().selection.push_back(neig);
    }
    ASSERT_TRUE(Profiles().PolygonsFromSelectedFills());
    ASSERT_EQ(Profiles().currentPolygons.GetSize(), 2u);
    for (std::uint32_t p = 0; p < 2; ++p)
    {
        const auto& again = Profiles().currentPolygons[p];
        ASSERT_EQ(again.coordCount, taken[p].coordCount) << p;
        for (std::int32_t i = 1; i <= again.coordCount; ++i)
        {
            EXPECT_NEAR(again.coords[std::uint32_t(i)].x, taken[p].coords[std::uint32_t(i)].x, 1e-12) << p << " " << i;
            EXPECT_NEAR(again.coords[std::uint32_t(i)].y, taken[p].coords[std::uint32_t(i)].y, 1e-12) << p << " " << i;
        }
        EXPECT_EQ(again.arcCount, taken[p].arcCount) << p;
    }

    // A single undo removes both fills and the hotspot.
    ASSERT_TRUE(Model().Undo());
    EXPECT_TRUE(Placed(API_HatchID).empty());
    EXPECT_TRUE(Placed(API_HotspotID).empty());
}

// Placing makes nothing from a record the host never filled: without the fill
// tool's defaults no fill, without the hotspot tool's no hotspot, the rest as ever.
TEST_F(ProfileFillsTest, APlacementWhoseToolDefaultsTheHostRefusesLeavesThoseElementsOut)
{
    DrawFill({{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}});
    DrawHotspot(0, 0);
    AnswerName("Dreieck");
    DG::ChangeItem(PaletteDialog, NewProfilePopUp, ProfileFromFills);
    ASSERT_EQ(Profiles().currentPolygons.GetSize(), 1u);
    ReplacedServices replaced(Host());
    hostDefaults = REPLACE_HOST_SERVICE(replaced, HostGetElementDefaults, DefaultsOfOneTypeRefused);
    // Each pass empties the model and refuses one type; only that type's element is missing after
    // placing.
    for (const API_ElemTypeID refused : {API_HatchID, API_HotspotID})
    {
        Model().content.elements.clear();
        refusedDefaults = refused;
        Host().inputAnswers_ = {SimHost::InputAnswer::Picked({10, 5, 0})};
        DG::ClickItem(PaletteDialog, PlaceButton);
        refusedDefaults = 0;
        EXPECT_EQ(Placed(API_HatchID).size(), refused == API_HatchID ? 0u : 1u) << refused;
        EXPECT_EQ(Placed(API_HotspotID).size(), refused == API_HotspotID ? 0u : 1u) << refused;
    }
}

TEST_F(ProfileFillsTest, ACancelledPointPlacesNothingAndACancelledNameAddsNothing)
{
    DrawFill({{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}}});
    DrawHotspot(0, 0);
    // A cancelled name adds no profile and makes none current.
    AnswerName("x", DG::Cancel);
    DG::ChangeItem(PaletteDialog, NewProfilePopUp, ProfileFromFills);
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(Profiles().currentPolygons.IsEmpty()) << "no profile is current";
    AnswerName("Quadrat");
    DG::ChangeItem(PaletteDialog, NewProfilePopUp, ProfileFromFills);
    const std::size_t elements = Model().content.elements.size();
    // An empty input answer picks no point, and placing then leaves the element count as it was.
    Host().inputAnswers_ = {SimHost::InputAnswer {}};
    DG::ClickItem(PaletteDialog, PlaceButton);
    EXPECT_EQ(Model().content.elements.size(), elements);
}

// The 200 x 200 preview of a 1 m square: the square with its origin mark fills
// the box from (10, 10) to (180, 180) on white.
TEST_F(ProfileFillsTest, ThePreviewDrawsTheCurrentProfileIntoItsMargins)
{
    // Before any profile exists, the centre pixel keeps alpha 0: nothing, background included, is
    // drawn there.
    EXPECT_EQ(DG::UpdateUserItem(PaletteDialog, PreviewItem)->GetPixel(100, 100).alpha, 0) << "no profile: nothing drawn";
    DrawFill({{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}});
    DrawHotspot(0, 0);
    AnswerName("Quadrat");
    DG::ChangeItem(PaletteDialog, NewProfilePopUp, ProfileFromFills);
    const NewDisplay::NativeImage* picture = DG::UpdateUserItem(PaletteDialog, PreviewItem);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), 200u);
    ASSERT_EQ(picture->GetHeight(), 200u);
    const Gfx::Color white(255, 255, 255);
    // The bounds start beyond the image so that the first non-white pixel sets them. Each side
    // must fall within one pixel of the expected box.
    int left = 200, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
        {
            if (picture->GetPixel(x, y) == white) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_NEAR(left, 10, 1);
    EXPECT_NEAR(right, 180, 1);
    EXPECT_NEAR(top, 10, 1);
    EXPECT_NEAR(bottom, 180, 1);
    // (5, 100) lies in the left margin and stays white, while the centre lies inside the square's
    // fill.
    EXPECT_EQ(picture->GetPixel(5, 100), white);
    EXPECT_NE(picture->GetPixel(100, 100), white) << "the square's fill";
}

}  // namespace
