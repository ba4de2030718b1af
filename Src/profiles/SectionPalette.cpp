/*
 * Converts profiles between three forms: the VectorImage drawings in profileImages with their
 * names in profileNames, the polygon lists held in currentPolygons, and a recorder stream.
 * Drawings become polygons by reading their hatches, and polygons become drawings by building a
 * hatch from each one that holds its counts. Writing and reading use currentPolygons as scratch
 * space and restore its previous contents afterwards. Polygons store coordinates and subpolygon
 * ends 1-based, and the slot 0 entry is stored too. While reading, each count is checked against
 * the bytes left before its list is read.
 */
#include "profiles/SectionPalette.hpp"

#include <cmath>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "curves/Curve3DPalette.hpp"
#include "frame/PaletteGuids.hpp"
#include "framework/Tolerance.hpp"
#include "profiles/SectionACPalette.hpp"
#include "profiles/SectionNamePalette.hpp"

namespace
{

using Coord = Geometry::Point2<double>;

// Arcs whose angle is no larger than this in size are drawn as straight edges.
constexpr double FlatArcAngle = GeometricTolerance;

// Smallest stored sizes, for bounding counts by the bytes left.
constexpr std::int64_t ProfileBytes = 8;   // name count, polygon count
constexpr std::int64_t PolygonBytes = 12;  // three counts
// x and y, as two doubles.
constexpr std::int64_t CoordBytes = 16;
// One long per end.
constexpr std::int64_t EndBytes = 4;
// One double angle and two long indices.
constexpr std::int64_t ArcBytes = 16;

bool Fits(CDataRecorder& recorder, std::int64_t count, std::int64_t bytesEach)
{
    // Non-positive counts always fit. Dividing instead of multiplying keeps count*bytes from
    // overflowing: with 100 bytes left and 16 bytes per coordinate, for example, at most 6
    // coordinates fit.
    return count <= 0 || count <= recorder.GetBytesLeft() / bytesEach;
}

// Sorts the first count arcs by begin index as a selection sort does: each
// position takes the smallest remaining begin index, the earliest place winning
// a tie, by swapping with it. Ordered by (begin, place), in n log n.
void SortArcsByBegin(TypVektor<API_PolyArc>& arcs, std::uint32_t count)
{
    std::set<std::pair<std::int32_t, std::uint32_t>> remaining;
    for (std::uint32_t i = 0; i < count; ++i) remaining.insert({arcs[i].begIndex, i});
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The set always holds the pairs not yet placed, keyed by their current place. Moving the
        // entry at i to place means its key is renewed first. For example, begins [5,2,2] become
        // [2,5,2] and then [2,2,5].
        const auto smallest = *remaining.begin();
        remaining.erase(remaining.begin());
        const std::uint32_t place = smallest.second;
        if (place == i) continue;
        remaining.erase({arcs[i].begIndex, i});
        remaining.insert({arcs[i].begIndex, place});
        std::swap(arcs[i], arcs[place]);
    }
}

// The angle of each vertex's outgoing edge. An arc whose begin index is not a
// vertex with a following one (0, n or more), or that repeats a begin index
// already taken, is left out by itself.
std::vector<double> AnglesPerVertex(SectionPalette::SectionDataType& polygon, std::int32_t n)
{
    // There is one angle per vertex slot 0..n, and 0 means a straight edge. Slots 0 and n are
    // never set, since a begin index must lie in 1..n-1.
    std::vector<double> angles(static_cast<std::size_t>(n) + 1, 0.0);
    if (polygon.arcCount < 1) return angles;
    const auto count = static_cast<std::uint32_t>(polygon.arcCount);
    // Sorting reorders the polygon's own arcs in place, which is why the polygon is not const. Of
    // arcs that share a begin index, only the first after sorting is used.
    SortArcsByBegin(polygon.arcs, count);
    std::vector<bool> taken(angles.size(), false);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const API_PolyArc& arc = polygon.arcs[i];
        // For example, with n=4 and arcs beginning at 0, 4, 2 and 2, only the first arc at 2 is
        // kept.
        if (arc.begIndex < 1 || arc.begIndex >= n || taken[static_cast<std::size_t>(arc.begIndex)]) continue;
        taken[static_cast<std::size_t>(arc.begIndex)] = true;
        angles[static_cast<std::size_t>(arc.begIndex)] = arc.arcAngle;
    }
    return angles;
}

// Counts that do not match the lists cannot be drawn.
void AppendHatch(SectionPalette::SectionDataType& polygon, VectorImage& image)
{
    const std::int32_t n = polygon.coordCount;
    // Slot 0 of the ends is set to 1 instead of being copied, and slot 0 of the coordinates stays
    // (0,0).
    std::vector<std::uint32_t> ends(static_cast<std::size_t>(polygon.endCount) + 1);
    ends[0] = 1;
    for (std::size_t k = 1; k < ends.size(); ++k)
        ends[k] = static_cast<std::uint32_t>(polygon.ends[static_cast<std::uint32_t>(k)]);
    std::vector<Coord> coords(static_cast<std::size_t>(n) + 1);
    for (std::size_t i = 1; i < coords.size(); ++i)
    {
        const API_Coord& c = polygon.coords[static_cast<std::uint32_t>(i)];
        coords[i] = {c.x, c.y};
    }
    const std::vector<double> angles = AnglesPerVertex(polygon, n);
    std::vector<Geometry::PolyArcRec> arcs;
    // Each curved vertex v becomes an arc from v to v+1 with that vertex's angle.
    for (std::size_t v = 0; v < angles.size(); ++v)
        if (std::fabs(angles[v]) > FlatArcAngle)
            arcs.push_back({static_cast<std::int32_t>(v), static_cast<std::int32_t>(v + 1), angles[v]});

    HatchObject hatch;
    // The same pen index is given for both parts of each extended pen.
    hatch.SetExtendedFillFgPen(VBAttr::ExtendedPen(polygon.fillPen, polygon.fillPen));
    hatch.SetContPen(VBAttr::ExtendedPen(polygon.contourPen, polygon.contourPen));
    hatch.SetFillBkgPen(polygon.backgroundPen);
    hatch.SetContLType(polygon.contourLineType);
    hatch.SetFillIdx(polygon.fillPattern);
    hatch.GetHatchTran().Reset();
    hatch.GetHatchTran().SetGlobal();
    // If the hatch rejects the geometry, nothing is added to the drawing.
    if (hatch.SetPolygonGeometry(std::move(coords), std::move(arcs), std::move(ends)) != NoError) return;
    image.AddHatchRec(Sy_HatchType {}, hatch);
}

SectionPalette::SectionDataType PolygonOfHatch(const HatchObject& hatch)
{
    SectionPalette::SectionDataType polygon;
    for (const Coord& c : hatch.GetCoords()) polygon.coords.Add(API_Coord {c.x, c.y});
    for (const Geometry::PolyArcRec& arc : hatch.GetArcs())
        polygon.arcs.Add(API_PolyArc {arc.begIndex, arc.endIndex, arc.arcAngle});
    for (const std::uint32_t end : hatch.GetSubPolyEnds()) polygon.ends.Add(static_cast<int>(end));
    // Coordinates and ends carry slot 0, so their counts are the sizes minus one, while the arc
    // count is the size itself. An empty hatch gives -1, which HoldsItsCounts refuses.
    polygon.coordCount = static_cast<std::int32_t>(hatch.GetCoords().size()) - 1;
    polygon.arcCount = static_cast<std::int32_t>(hatch.GetArcs().size());
    polygon.endCount = static_cast<std::int32_t>(hatch.GetSubPolyEnds().size()) - 1;
    polygon.contourPen = hatch.GetContPen().GetIndex();
    polygon.fillPen = hatch.GetExtendedFillFgPen().GetIndex();
    polygon.backgroundPen = hatch.GetFillBkgPen();
    polygon.fillPattern = hatch.GetFillIdx();
    polygon.contourLineType = hatch.GetContLType();
    return polygon;
}

}  // namespace

bool SectionPalette::SectionDataType::HoldsItsCounts() const
{
    // Adding 1 in 64 bits keeps INT32_MAX+1 from overflowing.
    return coordCount >= 0 && endCount >= 0 && arcCount >= 0 && coords.GetSize() >= std::uint64_t(coordCount) + 1 &&
           ends.GetSize() >= std::uint64_t(endCount) + 1 && arcs.GetSize() >= std::uint64_t(arcCount);
}

SectionPalette::SectionPalette()
    : curvePaletteHeld_(std::make_unique<Curve3DPalette>()), nameDialogHeld_(std::make_unique<SectionNamePalette>()),
      importDialogHeld_(std::make_unique<SectionACPalette>()), curvePalette(*curvePaletteHeld_), nameDialog(*nameDialogHeld_),
      importDialog(*importDialogHeld_)
{
    SetDialogId(DialogId);
    SetPaletteGuid(sectionPaletteGuid);
}

SectionPalette::~SectionPalette() = default;

void SectionPalette::ImageToPolygons(VectorImage image)
{
    // The polygons are replaced by one per hatch in the drawing, and all other drawing items are
    // ignored.
    currentPolygons.Clear();
    for (ConstVectorImageIterator it(image); !it.IsEOI(); ++it)
        if (it.GetItemType() == SyHatch) currentPolygons.Add(PolygonOfHatch(it.GetHatchObject()));
}

void SectionPalette::PolygonsToImage(VectorImage& image)
{
    try
    {
        // Polygons whose lists are shorter than their counts are skipped. They are not const
        // because AppendHatch sorts their arcs.
        for (SectionDataType& polygon : currentPolygons)
            if (polygon.HoldsItsCounts()) AppendHatch(polygon, image);
    }
    catch (const std::bad_alloc&)
    {
        // The hatches already added stay.
    }
}

bool SectionPalette::WritePolygon(CDataRecorder& recorder, const SectionDataType& polygon)
{
    // The order is the three counts, coordinates 0..coordCount, ends 0..endCount, each arc as
    // angle, begin and end, then five shorts. ReadPolygon reads in the same order, and writing
    // stops at the first failed write.
    bool written =
        recorder.WriteLong(polygon.coordCount) && recorder.WriteLong(polygon.endCount) && recorder.WriteLong(polygon.arcCount);
    for (std::int32_t i = 0; written && i <= polygon.coordCount; ++i)
    {
        const API_Coord& c = polygon.coords[static_cast<std::uint32_t>(i)];
        written = recorder.WriteDouble(c.x) && recorder.WriteDouble(c.y);
    }
    for (std::int32_t k = 0; written && k <= polygon.endCount; ++k)
        written = recorder.WriteLong(polygon.ends[static_cast<std::uint32_t>(k)]);
    for (std::int32_t a = 0; written && a < polygon.arcCount; ++a)
    {
        const API_PolyArc& arc = polygon.arcs[static_cast<std::uint32_t>(a)];
        written = recorder.WriteDouble(arc.arcAngle) && recorder.WriteLong(arc.begIndex) && recorder.WriteLong(arc.endIndex);
    }
    return written && recorder.WriteShort(polygon.contourPen) && recorder.WriteShort(polygon.fillPen) &&
           recorder.WriteShort(polygon.backgroundPen) && recorder.WriteShort(polygon.fillPattern) &&
           recorder.WriteShort(polygon.contourLineType);
}

bool SectionPalette::WriteProfiles(CDataRecorder& recorder)
{
    // The current polygons are kept aside and restored after the loop, even when a write fails.
    const TypVektor<SectionDataType> kept = currentPolygons;
    const std::uint32_t count = profileImages.GetSize();
    bool written = recorder.WriteLong(static_cast<std::int32_t>(count));
    for (std::uint32_t i = 0; written && i < count; ++i)
    {
        // A drawing without a name gets an empty string, so that every drawing is written with a
        // name.
        written = recorder.WriteUniString(i < profileNames.GetSize() ? profileNames[i] : GS::UniString());
        ImageToPolygons(profileImages[i]);
        written = written && recorder.WriteLong(static_cast<std::int32_t>(currentPolygons.GetSize()));
        for (std::uint32_t p = 0; written && p < currentPolygons.GetSize(); ++p)
            written = WritePolygon(recorder, currentPolygons[p]);
    }
    currentPolygons = kept;
    return written;
}

bool SectionPalette::ReadPolygon(CDataRecorder& recorder, std::int32_t version, SectionDataType& polygon)
{
    // Slot 0 is stored, so count+1 coordinates and count+1 ends follow.
    if (!recorder.ReadLong(polygon.coordCount) || !recorder.ReadLong(polygon.endCount) || !recorder.ReadLong(polygon.arcCount))
        return false;
    // These are 64-bit so that a count of INT32_MAX plus 1 does not overflow. A negative count
    // gives no entries.
    const std::int64_t coords = std::int64_t {polygon.coordCount} + 1, ends = std::int64_t {polygon.endCount} + 1;
    if (!Fits(recorder, coords, CoordBytes)) return false;
    for (std::int64_t i = 0; i < coords; ++i)
    {
        API_Coord c;
        if (!recorder.ReadDouble(c.x) || !recorder.ReadDouble(c.y)) return false;
        polygon.coords.Add(c);
    }
    if (!Fits(recorder, ends, EndBytes)) return false;
    for (std::int64_t k = 0; k < ends; ++k)
    {
        std::int32_t end = 0;
        if (!recorder.ReadLong(end)) return false;
        polygon.ends.Add(end);
    }
    if (!Fits(recorder, polygon.arcCount, ArcBytes)) return false;
    for (std::int32_t a = 0; a < polygon.arcCount; ++a)
    {
        API_PolyArc arc;
        if (!recorder.ReadDouble(arc.arcAngle) || !recorder.ReadLong(arc.begIndex) || !recorder.ReadLong(arc.endIndex))
            return false;
        polygon.arcs.Add(arc);
    }
    // Streams older than AttributesVersion have no pens, fill or line type, so the polygon keeps
    // its defaults.
    if (version < AttributesVersion) return true;
    return recorder.ReadShort(polygon.contourPen) && recorder.ReadShort(polygon.fillPen) &&
           recorder.ReadShort(polygon.backgroundPen) && recorder.ReadShort(polygon.fillPattern) &&
           recorder.ReadShort(polygon.contourLineType);
}

bool SectionPalette::ReadProfile(CDataRecorder& recorder, std::int32_t version, GS::UniString& name, VectorImage& image,
                                 bool& drawn)
{
    std::int32_t count = 0;
    // The polygon count is bounded by the smallest stored size of a polygon.
    if (!recorder.ReadUniString(name) || !recorder.ReadLong(count) || !Fits(recorder, count, PolygonBytes)) return false;
    TypVektor<SectionDataType> polygons;
    bool whole = true;
    // Reading stops at the first polygon that cannot be read whole; the polygons already read are
    // still drawn.
    for (std::int32_t p = 0; whole && p < count; ++p)
    {
        SectionDataType polygon;
        whole = ReadPolygon(recorder, version, polygon);
        if (whole) polygons.Add(polygon);
    }
    // drawn is true when at least one polygon was read, even if a later one failed.
    drawn = polygons.GetSize() > 0;
    // The polygons are placed in currentPolygons only to draw them, then cleared. ReadProfiles
    // restores the caller's polygons.
    currentPolygons = std::move(polygons);
    PolygonsToImage(image);
    currentPolygons.Clear();
    return whole;
}

bool SectionPalette::ReadProfiles(CDataRecorder& recorder, std::int32_t version)
{
    std::int32_t count = 0;
    // Each profile takes at least ProfileBytes, which bounds the count.
    if (!recorder.ReadLong(count) || !Fits(recorder, count, ProfileBytes)) return false;
    TypVektor<SectionDataType> kept = currentPolygons;
    TypVektor<GS::UniString> names;
    TypVektor<VectorImage> images;
    bool read = true;
    for (std::int32_t i = 0; read && i < count; ++i)
    {
        GS::UniString name;
        VectorImage image;
        bool drawn = false;
        read = ReadProfile(recorder, version, name, image, drawn);
        // A name goes in only with its drawing.
        if ((read || drawn) && names.Add(name) && !images.Add(image)) names.Delete(names.GetSize() - 1);
    }
    // The lists are replaced even when reading failed, by the profiles read so far.
    profileNames = std::move(names);
    profileImages = std::move(images);
    currentPolygons = std::move(kept);
    return read;
}
