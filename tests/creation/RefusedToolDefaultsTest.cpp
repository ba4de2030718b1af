/*
 * Checks, for each of the twelve creators listed, that a refused read of tool defaults makes no
 * element and leaves the creator in its usual ending state. The host's element-defaults service is
 * replaced by CountedDefaults, which forwards every read to the host's own service, counts it and
 * can turn its answer into an error. The test and CountedDefaults share the namespace globals, and
 * Run sets and resets them around each measurement. Each case runs twice: once refusing nothing,
 * to count its reads, and once refusing from that count on, so only the last read fails.
 */
#include <functional>
#include <vector>

#include "CreationFixture.hpp"
#include "ReplacedServices.hpp"
#include "framework/OwnChangeCounter.hpp"
#include "measuring/MainPaletteItems.hpp"

// Every creator reads its tool's defaults after the layer check has read them
// once. When the host refuses the creator's own read, nothing is made from a
// record the host never filled, and the creator ends as it always does.

namespace
{

using namespace MainPaletteItems;

// Holds the host's own service returned by REPLACE_HOST_SERVICE; CountedDefaults calls it, so it
// must be set before any creator runs.
HostServiceSignature::HostGetElementDefaults hostDefaults = nullptr;
int defaultsReads = 0;
int refusedFromRead = 0;  // the first read the host refuses, counted from 1; 0 refuses none

// A refusing host may have written the record part way: only its answer tells.
GSErrCode CountedDefaults(HostToken token, API_Element* element, API_ElementMemo* memo)
{
    ++defaultsReads;
    const GSErrCode read = hostDefaults(token, element, memo);
    // The host is still called on a refused read, so the record may be part written. With
    // refusedFromRead 3, reads 1 and 2 return the host's answer and reads 3 onward return
    // APIERR_GENERAL.
    return refusedFromRead != 0 && defaultsReads >= refusedFromRead ? APIERR_GENERAL : read;
}

}  // namespace

class RefusedToolDefaultsTest : public CreationFixture
{
protected:
    struct Case
    {
        const char* name;
        API_ElemTypeID type;
        std::function<void()> measure;
    };

    // The elements of the case's type that one run makes, and how many reads of
    // tool defaults it took.
    std::size_t Run(const Case& c, int refusedRead)
    {
        // Clearing first makes the returned count cover only this run's elements.
        Model().content.elements.clear();
        defaultsReads = 0;
        refusedFromRead = refusedRead;
        c.measure();
        // Reset so that reads made outside Run are never refused.
        refusedFromRead = 0;
        return ElementsOfType(c.type).size();
    }

    void SquarePoints() { SetPoints({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}); }
};

TEST_F(RefusedToolDefaultsTest, ACreatorWhoseDefaultsTheHostRefusesMakesNothing)
{
    const Case cases[] = {
        {"column", API_ColumnID,
         [this] {
             ChooseAnchor(0);
             ChooseOption(MainPaletteItems::FifthOptionItem);
             SetPoints({{1, 1, 0}});
             Main().CreateColumn();
         }},
        {"beam", API_BeamID,
         [this] {
             ChooseOption(SimpleBeamItem);
             SetPoints({{0, 0, 0}, {4, 0, 0}});
             Main().CreateBeam();
         }},
        {"roof", API_RoofID,
         [this] {
             // The roof creator takes a picked point and then a drawn outline from the host's
             // input, so both answers are queued before it runs.
             Host().inputAnswers_.assign(
                 {SimHost::InputAnswer::Picked({1, 1, 0}), SimHost::InputAnswer::Drawn({{1, 0}, {5, 0}, {5, 2}, {1, 2}})});
             ChooseOption(RoofThreePointsItem);
             SetPoints({{1, 0, 0}, {5, 0, 0}, {2, 2, 2}});
             Main().CreateRoof();
         }},
        {"slab", API_SlabID,
         [this] {
             SetItem(CollectPolygonItem, 1.0);
             SetItem(FinishOpenPolygonItem, 1.0);
             SquarePoints();
             Main().CreateSlab();
         }},
        {"fill", API_HatchID,
         [this] {
             SetItem(FinishOpenPolygonItem, 1.0);
             SquarePoints();
             Main().CreateFill();
         }},
        {"spline", API_SplineID,
         [this] {
             SquarePoints();
             Main().CreateSpline();
         }},
        {"mesh", API_MeshID,
         [this] {
             SetItem(FreeAreaHeightItem, -1.0);
             // meshPoints outlives a run, so without clearing, the second run would add five more
             // points to the first run's five.
             Main().meshPoints[0].Clear();
             for (const API_Coord3D& p : std::vector<API_Coord3D> {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 1}})
                 Main().meshPoints[0].Add(p);
             Main().CreateMesh();
         }},
        {"circle", API_CircleID,
         [this] {
             ChooseOption(CircleItem);
             SetPoints({{6, 5, 1}, {5, 6, 1}, {4, 5, 1}});
             Main().CreateCircleOrArc();
         }},
        {"arc", API_ArcID,
         [this] {
             ChooseOption(ArcItem);
             SetPoints({{6, 5, 1}, {5, 6, 1}, {4, 5, 1}});
             Main().CreateCircleOrArc();
         }},
        {"line", API_LineID,
         [this] {
             SetPoints({{0, 0, 1}, {5, 0, 1}});
             Main().CreateLine();
         }},
        {"hotspot", API_HotspotID,
         [this] {
             SetPoints({{1, 2, 0}});
             Main().CreateHotspot();
         }},
        {"level dimension", API_LevelDimensionID,
         [this] {
             SetPoints({{1, 2, 4.25}});
             Main().CreateLevelDimension();
         }},
    };
    ReplacedServices replaced(Host());
    // The replacement lasts as long as `replaced`, which covers every case in the loop.
    hostDefaults = REPLACE_HOST_SERVICE(replaced, HostGetElementDefaults, CountedDefaults);
    for (const Case& c : cases)
    {
        ASSERT_EQ(Run(c, 0), 1u) << c.name << ": the measurement makes its element";
        const int reads = defaultsReads;
        // At least two reads are needed, or refusing the last one would also refuse the layer
        // check's read.
        ASSERT_GE(reads, 2) << c.name << ": the layer check's read and the creator's own";

        // Refusing from `reads` refuses only the last read, which the creator makes itself.
        EXPECT_EQ(Run(c, reads), 0u) << c.name;
        // An equal count shows that the creator made no further read after the refusal.
        EXPECT_EQ(defaultsReads, reads) << c.name << ": the creator's read is the last";
        EXPECT_EQ(Main().pointStep, 0) << c.name;
        // Zero means the refused run counted no change of its own.
        EXPECT_EQ(OwnChangeCounterValue(), 0) << c.name;
    }
}
