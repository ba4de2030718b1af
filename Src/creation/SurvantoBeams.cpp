/*
 * CreateBeam reads the selected anchor code and runs a BeamRun inside RunCreationCommand. BeamRun
 * works on the action's point list by reference, so the chain's angle snap changes the stored
 * points. The anchor code is mirrored at most once in Run and then sets every beam's lateral
 * offset and, for sloping beams, its level correction. FitBeamsBetweenTwoLines needs no measured
 * points: FitSelectedBeams reads the selection and rewrites each selected beam's ends and level.
 */
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "API/AddOnInterface.hpp"
#include "DG/DG.hpp"
#include "Geometry/Geometry.hpp"
#include "RS/ResourceModule.hpp"
#include "frame/StringLists.hpp"
#include "frame/Survanto.hpp"
#include "frame/UInterface.hpp"
#include "framework/AngleConstants.hpp"
#include "framework/HostAnswer.hpp"
#include "framework/HostApiHelpers.hpp"
#include "framework/Tolerance.hpp"
#include "framework/Vektor2D.hpp"
#include "framework/Vektor3D.hpp"
#include "framework/VektorConversions.hpp"
#include "measuring/MainPaletteItems.hpp"
#include "measuring/MeasuringState.hpp"

// Beams from measured points: simple, sloping and chained. The measured line lies
// on the edge of the beam's cross-section that the anchor pop-up names, seen from
// the station: a station on the left of the line mirrors the anchor. And beams
// selected with two lines fitted between them.

namespace
{

using namespace MainPaletteItems;

// Used when GetSelectedAnchor leaves the anchor as it is; mirroring keeps it, and it gives no
// lateral offset or level correction.
constexpr std::int32_t CentreAnchor = 4;
constexpr std::int16_t TextSelectBeams = 52;
constexpr std::int16_t TextSelectTwoLines = 53;

// Swaps 0 and 2, 3 and 5, 6 and 8, while 1, 4, 7 and unknown codes stay, so mirroring twice gives
// back the code.
std::int32_t MirroredAnchor(std::int32_t code)
{
    switch (code)
    {
        case 0: return 2;
        case 2: return 0;
        case 3: return 5;
        case 5: return 3;
        case 6: return 8;
        case 8: return 6;
        default: return code;
    }
}

// For a 0.3 wide beam, code 0, 3 or 6 gives -0.15, code 2, 5 or 8 gives 0.15, and any other code
// gives 0.
double LateralOffset(std::int32_t code, double width)
{
    switch (code)
    {
        case 0:
        case 3:
        case 6: return -width / 2.0;
        case 2:
        case 5:
        case 8: return width / 2.0;
        default: return 0.0;
    }
}

// The level is the beam's top: an anchor on the top or the middle row lowers it.
double VerticalCorrection(std::int32_t code, double height, double slope)
{
    // The cosine widens the section's vertical span on a slope: height 0.4 at slope 60° lowers the
    // level by 0.8 for codes 0 to 2, and by 0.4 for codes 3 and 5.
    switch (code)
    {
        case 0:
        case 1:
        case 2: return -height / std::cos(slope);
        case 3:
        case 5: return -height / (2.0 * std::cos(slope));
        default: return 0.0;
    }
}

API_Coord HostPoint(const API_Coord3D& p) { return {p.x, p.y}; }
API_Coord HostPoint(const Geometry::Coord& p) { return {p.x, p.y}; }
Geometry::Coord GeometryPoint(const API_Coord3D& p) { return {p.x, p.y}; }
Geometry::Coord GeometryPoint(const API_Coord& p) { return {p.x, p.y}; }
double Distance(const Geometry::Coord& a, const Geometry::Coord& b) { return std::hypot(b.x - a.x, b.y - a.y); }

class BeamRun
{
public:
    BeamRun(Survanto& survanto, std::int32_t anchor) : s_(survanto), p_(survanto.actionPoints), anchor_(anchor) {}

    void Run()
    {
        const std::uint32_t n = p_.GetSize();
        if (n > 1 && StationLeftOfLine()) anchor_ = MirroredAnchor(anchor_);
        // Run mirrors before anything is made, so all beams share one code. A sloping beam
        // replaces the simple one, and the chain is made in addition to either.
        if (s_.MainPaletteItemValue(SlopingBeamItem) != 0.0 && n > 1)
            Sloping();
        else if (s_.MainPaletteItemValue(SimpleBeamItem) != 0.0 && n > 1)
            Simple();
        if (s_.MainPaletteItemValue(BeamChainItem) != 0.0 && n >= 2) Chain();
    }

private:
    bool StationLeftOfLine() const
    {
        const API_Coord offset = GetLocationOffset();
        const Vektor2D station(measuringState.stationX, measuringState.stationY);
        const Vektor2D shift(offset.x, offset.y);
        const Vektor2D q0 = PlanVektor(p_[0]) + shift - station;
        const Vektor2D q1 = PlanVektor(p_[1]) + shift - station;
        // Positive when the station lies left of the way P0→P1: a station at the origin with P0
        // (1,-1) and P1 (1,1) gives 2. The location offset is added to the points before
        // comparing.
        return q0.CrossProduct(q1) > GeometricTolerance;
    }

    void Create(API_Element& beam, bool snap)
    {
        if (snap) s_.ApplyAngleSnap(beam);
        s_.CompleteCreation(HostCreateElement(&beam, nullptr), beam, true);
    }

    void Simple()
    {
        const std::optional<API_Element> defaults = ElementToolDefaults(API_BeamID);
        if (!defaults) return;
        API_Element beam = *defaults;
        beam.beam.begC = HostPoint(p_[0]);
        beam.beam.endC = HostPoint(p_[1]);
        beam.beam.offset = LateralOffset(anchor_, beam.beam.width);
        Create(beam, true);
    }

    // Level or sloping between the two points; a beam standing upright (both
    // points at one plan position) would have no level and is not made.
    void Sloping()
    {
        const std::optional<API_Element> defaults = ElementToolDefaults(API_BeamID);
        if (!defaults) return;
        API_Element beam = *defaults;
        API_BeamType& b = beam.beam;
        b.begC = HostPoint(p_[0]);
        b.endC = HostPoint(p_[1]);
        // The level starts as P0's height above its storey; both branches then add the section's
        // vertical span to it.
        b.level = p_[0].z - GetStoryLevel(beam.header.floorInd);
        const Vektor3D v = SpaceVektor(p_[1]) - SpaceVektor(p_[0]);
        if (std::fabs(v.z) < GeometricTolerance)
        {
            b.isSlanted = false;
            b.level += b.height;
        }
        else
        {
            const Vektor3D plan(v.x, v.y, 0.0);
            if (plan.GetLength() < GeometricTolerance) return;
            double slope = v.GetAngle(plan);
            if (v.z < -GeometricTolerance) slope = -slope;
            b.isSlanted = true;
            b.slantAngle = slope;
            // height / sin(|90° - slope|) equals height / cos(slope), so at 60° a 0.4 high beam
            // raises the level by 0.8.
            b.level += b.height / std::sin(std::fabs(HalfPi - slope));
        }
        b.offset = LateralOffset(anchor_, b.width);
        b.level += VerticalCorrection(anchor_, b.height, b.slantAngle);
        Create(beam, true);
    }

    Geometry::Sector PairLine(std::uint32_t pair) const { return {GeometryPoint(p_[2 * pair]), GeometryPoint(p_[2 * pair + 1])}; }

    // Each pair of points lies on one beam's edge; consecutive beams meet where
    // their lines cross, a closed chain also its last and first beam.
    void Chain()
    {
        // Snapping first turns each pair's second point in actionPoints, so the crossings use
        // snapped lines and Create is told not to snap again.
        s_.SnapPointPairs();
        const std::optional<API_Element> defaults = ElementToolDefaults(API_BeamID);
        if (!defaults) return;
        // An odd last point has no partner and is left out; the chain closes only with more than
        // two pairs and a finished polygon.
        const std::uint32_t pairs = p_.GetSize() / 2;
        const bool closed = pairs > 2 && s_.polygonFinish;
        for (std::uint32_t i = 0; i < pairs; ++i)
        {
            std::optional<std::uint32_t> previous, next;
            if (i > 0)
                previous = i - 1;
            else if (closed)
                previous = pairs - 1;
            if (i + 1 < pairs)
                next = i + 1;
            else if (closed)
                next = 0;

            const Geometry::Sector own {GeometryPoint(p_[2 * i + 1]), GeometryPoint(p_[2 * i])};
            Geometry::Coord begin = GeometryPoint(p_[2 * i]);
            Geometry::Coord end = GeometryPoint(p_[2 * i + 1]);
            Geometry::Coord crossing;
            // Where the lines don't cross, the measured point stays as that end.
            if (previous && Geometry::XLines(PairLine(*previous), own, &crossing))
            {
                // A crossing beyond the end makes the far measured point the end: pair (0,0)-(4,0)
                // with a crossing at (5,0) gives a beam from (5,0) to (0,0).
                if (Distance(begin, crossing) > Distance(end, crossing) + GeometricTolerance) end = begin;
                begin = crossing;
            }
            if (next && Geometry::XLines(PairLine(*next), own, &crossing))
            {
                // Likewise, a crossing behind the begin moves the begin to the old end before the
                // end takes the crossing.
                if (Distance(begin, crossing) < Distance(end, crossing) - GeometricTolerance) begin = end;
                end = crossing;
            }
            API_Element beam = *defaults;
            beam.beam.begC = HostPoint(begin);
            beam.beam.endC = HostPoint(end);
            beam.beam.offset = LateralOffset(anchor_, beam.beam.width);
            Create(beam, false);
        }
    }

    Survanto& s_;
    TypVektor<API_Coord3D>& p_;
    std::int32_t anchor_;
};

void ShowFitWarning(std::int16_t text)
{
    DG::AlertRecord alert;
    alert.type = AlertWarning;
    alert.title = GS::UniString("Survanto Add-On");
    alert.text1 = RS::GetIndString(PromptStringListId, text, CurrentResourceModule());
    alert.button1 = GS::UniString("OK");
    DG::Alert(alert);
}

[[nodiscard]] bool ReadElement(const API_Neig& neig, API_ElemTypeID type, API_Element& element)
{
    // The neig's type is checked before the fetch, so other elements are not read, and the fetched
    // type is checked again after it.
    if (NeigToElemType(neig.neigID) != type) return false;
    element.header.guid = neig.guid;
    return HostGetElement(&element) == NoError && element.header.typeID == type;
}

// The beam runs from the first line to the second along its own direction; the
// level follows its slope to the new begin point. Lines given against the beam's
// direction swap the ends, and the level is taken where the beam then begins.
void FitBeam(API_Element& beam, const API_LineType& first, const API_LineType& second)
{
    API_BeamType& b = beam.beam;
    const Geometry::Sector axis {GeometryPoint(b.begC), GeometryPoint(b.endC)};
    Geometry::Coord x1, x2;
    // If either line has no crossing with the axis, the beam stays unchanged.
    if (!Geometry::XLines({GeometryPoint(first.begC), GeometryPoint(first.endC)}, axis, &x1) ||
        !Geometry::XLines({GeometryPoint(second.begC), GeometryPoint(second.endC)}, axis, &x2))
        return;
    const Vektor2D d(axis.c2.x - axis.c1.x, axis.c2.y - axis.c1.y);
    // against holds when x2 lies before x1 along the old axis; swapping the ends then keeps the
    // beam's direction from begC to endC.
    const bool against = Vektor2D(x2.x - x1.x, x2.y - x1.y).DotProduct(d) < -GeometricTolerance;
    const Geometry::Coord begin = against ? x2 : x1;
    const Geometry::Coord end = against ? x1 : x2;
    const Vektor2D fromOldBegin(begin.x - axis.c1.x, begin.y - axis.c1.y);
    const double rise = fromOldBegin.GetLength() * std::tan(b.slantAngle);
    // With a 45° slant and the new begin 2 behind the old one, the level drops by 2.
    b.level += fromOldBegin.DotProduct(d) < -GeometricTolerance ? -rise : rise;
    b.begC = HostPoint(begin);
    b.endC = HostPoint(end);
    // Only these four fields are written; the rest of the fetched beam stays as the host has it.
    auto mask = ClearedRecord<API_Element>();
    MarkToChange(mask.beam.begC);
    MarkToChange(mask.beam.endC);
    MarkToChange(mask.beam.level);
    MarkToChange(mask.beam.slantAngle);
    // A beam the host refuses even unlocked stays where it was; the other beams are fitted.
    IgnoreHostAnswer(ForceChangeElement(&beam, &mask, nullptr));
}

// The first selected line and the last one bound every selected beam.
void FitSelectedBeams()
{
    auto info = ClearedRecord<API_SelectionInfo>();
    std::vector<API_Neig> selection;
    if (HostGetSelection(&info, &selection, false, true) != NoError || selection.empty()) return;
    std::optional<API_LineType> first, last;
    // first takes the first readable line and last takes each later one, so with three lines the
    // first and third bound the beams.
    for (const API_Neig& neig : selection)
    {
        auto line = ClearedRecord<API_Element>();
        if (!ReadElement(neig, API_LineID, line)) continue;
        (first ? last : first) = line.line;
    }
    if (!first || !last)
    {
        ShowFitWarning(TextSelectTwoLines);
        return;
    }
    bool beamSeen = false;
    for (const API_Neig& neig : selection)
    {
        // A beam counts by its neig type before reading, so one that fails to read still stops the
        // warning but is not fitted.
        if (NeigToElemType(neig.neigID) != API_BeamID) continue;
        beamSeen = true;
        auto beam = ClearedRecord<API_Element>();
        if (ReadElement(neig, API_BeamID, beam)) FitBeam(beam, *first, *last);
    }
    if (!beamSeen) ShowFitWarning(TextSelectBeams);
}

}  // namespace

void Survanto::CreateBeam()
{
    if (!AcceptToolLayer(API_BeamID)) return;
    // CentreAnchor stays when GetSelectedAnchor leaves the value; the lambda captures it by value.
    std::int32_t anchor = CentreAnchor;
    GetSelectedAnchor(nullptr, &anchor);
    RunCreationCommand([this, anchor] { BeamRun(*this, anchor).Run(); });
    pointStep = 0;
}

void Survanto::FitBeamsBetweenTwoLines()
{
    RunCreationCommand([] { FitSelectedBeams(); });
}
