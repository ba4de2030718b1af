/*
 * Holds a drawing as a list of variant records (lines, arcs, polylines, texts, rich texts,
 * hatches). Each Append stamps the record's header with the next sequence number;
 * ConstVectorImageIterator orders records by type and then by that number, and equality walks both
 * images in that order through the Same overloads. GetBounds runs the BoundsOf visitor over every
 * record, growing one box from the first point any record gives.
 */
#include "VectorImage/VectorImage.hpp"

#include <algorithm>
#include <cmath>

#include "Geometry/GenArc.hpp"
#include "Turns.hpp"

namespace
{

using Coord = Geometry::Point2<double>;

bool Same(const Coord& a, const Coord& b) { return a.x == b.x && a.y == b.y; }

// The four-iterator std::equal makes lists of different lengths unequal.
bool Same(const std::vector<Coord>& a, const std::vector<Coord>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Coord& p, const Coord& q) { return Same(p, q); });
}

bool Same(const std::vector<Geometry::PolyArcRec>& a, const std::vector<Geometry::PolyArcRec>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Geometry::PolyArcRec& p, const Geometry::PolyArcRec& q) {
        return p.begIndex == q.begIndex && p.endIndex == q.endIndex && p.arcAngle == q.arcAngle;
    });
}

// Only type and drawing index count; the sequence number is left out, so equal images need not
// share their numbering.
bool SameHead(const Sy_Header& a, const Sy_Header& b) { return a.item_Typ == b.item_Typ && a.drwIndex == b.drwIndex; }

bool Same(const Sy_LinType& a, const Sy_LinType& b)
{
    return SameHead(a.head, b.head) && a.sy_pen == b.sy_pen && a.sy_ltype == b.sy_ltype &&
           a.sy_lineProperty == b.sy_lineProperty && a.sy_flags == b.sy_flags && Same(a.begC, b.begC) && Same(a.endC, b.endC);
}

bool Same(const Sy_ArcType& a, const Sy_ArcType& b)
{
    return SameHead(a.head, b.head) && a.sy_pen == b.sy_pen && a.sy_ltype == b.sy_ltype &&
           a.sy_lineProperty == b.sy_lineProperty && a.sy_flags == b.sy_flags && Same(a.origC, b.origC) && a.r == b.r &&
           a.mainAxisDir == b.mainAxisDir && a.elongation == b.elongation && a.begAng == b.begAng && a.endAng == b.endAng;
}

bool Same(const Sy_PolyLinType& a, const Sy_PolyLinType& b)
{
    return SameHead(a.head, b.head) && a.sy_pen == b.sy_pen && a.sy_ltype == b.sy_ltype && Same(a.coords, b.coords) &&
           Same(a.arcs, b.arcs);
}

bool Same(const Sy_TextType& a, const Sy_TextType& b)
{
    return SameHead(a.head, b.head) && a.sy_pen == b.sy_pen && Same(a.loc, b.loc) && a.size == b.size && a.text == b.text;
}

bool Same(const Sy_RichTextType& a, const Sy_RichTextType& b)
{
    return SameHead(a.head, b.head) && Same(a.loc, b.loc) && a.width == b.width && a.height == b.height && a.angle == b.angle &&
           a.anchor == b.anchor && a.styles == b.styles && a.text == b.text;
}

// Compares the header and the HatchObject; the other fields of the Sy_HatchType record are not
// compared.
bool Same(const VectorImage::HatchItem& a, const VectorImage::HatchItem& b)
{
    return SameHead(a.record.head, b.record.head) && a.hatch == b.hatch;
}

// started tells whether box holds anything yet: the first point sets all four sides to itself,
// later points only widen them.
void Include(Geometry::Box2DData& box, bool& started, const Coord& p)
{
    if (!started)
    {
        box = {p.x, p.y, p.x, p.y};
        started = true;
        return;
    }
    box.xMin = std::min(box.xMin, p.x), box.yMin = std::min(box.yMin, p.y);
    box.xMax = std::max(box.xMax, p.x), box.yMax = std::max(box.yMax, p.y);
}

void Include(Geometry::Box2DData& box, bool& started, const Geometry::Box2DData& other)
{
    Include(box, started, Coord {other.xMin, other.yMin});
    Include(box, started, Coord {other.xMax, other.yMax});
}

void IncludeBentEdge(Geometry::Box2DData& box, bool& started, const Coord& a, const Coord& b, double angle)
{
    Geometry::GenArc arc;
    // When SetGenArcPtr refuses the values nothing is added; the edge's end points already come
    // from the coordinate list.
    if (Geometry::SetGenArcPtr(&arc, a, b, angle)) Include(box, started, Geometry::GetGenArcBoundBox(arc));
}

// The polyline's or hatch's own points from index 1 and the bulges of its arcs.
void IncludeOutline(Geometry::Box2DData& box, bool& started, const std::vector<Coord>& coords,
                    const std::vector<Geometry::PolyArcRec>& arcs)
{
    // Entry 0 is skipped, and arc records naming index 0 or any index past the end are passed
    // over, so only points 1..size-1 count.
    for (std::size_t i = 1; i < coords.size(); ++i) Include(box, started, coords[i]);
    for (const Geometry::PolyArcRec& arc : arcs)
    {
        if (arc.begIndex < 1 || arc.endIndex < 1 || std::size_t(arc.begIndex) >= coords.size() ||
            std::size_t(arc.endIndex) >= coords.size())
            continue;
        IncludeBentEdge(box, started, coords[std::size_t(arc.begIndex)], coords[std::size_t(arc.endIndex)], arc.arcAngle);
    }
}

struct BoundsOf
{
    Geometry::Box2DData& box;
    bool& started;

    void operator()(const Sy_LinType& line) const
    {
        Include(box, started, line.begC);
        Include(box, started, line.endC);
    }
    void operator()(const Sy_ArcType& arc) const
    {
        Geometry::GenArc shape;
        // The box comes from the arc built from centre, radius, axis direction, elongation and
        // both angles.
        shape.SetToEllipseArc({arc.origC, arc.r, arc.mainAxisDir}, arc.elongation, arc.begAng, arc.endAng);
        Include(box, started, Geometry::GetGenArcBoundBox(shape));
    }
    void operator()(const Sy_PolyLinType& polyline) const
    {
        // The polyline's first arc record is dropped before measuring, while a hatch passes all of
        // its arcs.
        const std::vector<Geometry::PolyArcRec> arcs(polyline.arcs.begin() + (polyline.arcs.empty() ? 0 : 1),
                                                     polyline.arcs.end());
        IncludeOutline(box, started, polyline.coords, arcs);
    }
    // Texts add only their anchor point; their extent does not widen the box.
    void operator()(const Sy_TextType& text) const { Include(box, started, text.loc); }
    void operator()(const Sy_RichTextType& text) const { Include(box, started, text.loc); }
    void operator()(const VectorImage::HatchItem& item) const
    {
        IncludeOutline(box, started, item.hatch.GetCoords(), item.hatch.GetArcs());
    }
};

}  // namespace

void Sy_RichTextType::GetPointers(const RichTextStyle** firstStyle, const char16_t** characters, std::int32_t* length) const
{
    // Each out pointer may be null and is then skipped; with no styles firstStyle is set to null.
    // characters points into text, so it holds only while text is unchanged.
    if (firstStyle != nullptr) *firstStyle = styles.empty() ? nullptr : &styles.front();
    if (characters != nullptr) *characters = text.c_str();
    if (length != nullptr) *length = static_cast<std::int32_t>(text.size());
}

GSErrCode HatchObject::SetPolygonGeometry(std::vector<Coord> coords, std::vector<Geometry::PolyArcRec> arcs,
                                          std::vector<std::uint32_t> subPolyEnds)
{
    // Every check runs before anything is moved in, so a refused call leaves the old geometry as
    // it was.
    if (coords.empty() || subPolyEnds.empty()) return APIERR_BADPARS;
    const std::size_t lastCoord = coords.size() - 1;
    // Entries from index 1 must name existing coordinates, and from index 2 must rise strictly;
    // entry 0 is not checked. With 5 coords {0, 2, 4} passes, {0, 3, 3} and {0, 5} fail.
    for (std::size_t k = 1; k < subPolyEnds.size(); ++k)
    {
        if (subPolyEnds[k] > lastCoord) return APIERR_BADPARS;
        if (k > 1 && subPolyEnds[k] <= subPolyEnds[k - 1]) return APIERR_BADPARS;
    }
    for (const Geometry::PolyArcRec& arc : arcs)
        if (arc.begIndex < 0 || arc.endIndex < 0 || std::size_t(arc.begIndex) > lastCoord ||
            std::size_t(arc.endIndex) > lastCoord)
            return APIERR_BADPARS;
    coords_ = std::move(coords);
    arcs_ = std::move(arcs);
    subPolyEnds_ = std::move(subPolyEnds);
    return NoError;
}

bool HatchObject::operator==(const HatchObject& o) const
{
    return Same(coords_, o.coords_) && Same(arcs_, o.arcs_) && subPolyEnds_ == o.subPolyEnds_ && contPen_ == o.contPen_ &&
           fillFgPen_ == o.fillFgPen_ && fillBkgPen_ == o.fillBkgPen_ && contLType_ == o.contLType_ && fillIdx_ == o.fillIdx_ &&
           rgbFg_ == o.rgbFg_ && fgColor_ == o.fgColor_ && bkgColor_ == o.bkgColor_ && hatchTran_ == o.hatchTran_;
}

GSErrCode VectorImage::Append(Item item)
{
    try
    {
        std::visit(
            [this](auto& record) {
                if constexpr (std::is_same_v<std::decay_t<decltype(record)>, HatchItem>)
                    record.record.head.sequence = nextSequence_;
                else
                    record.head.sequence = nextSequence_;
            },
            item);
        items_.push_back(std::move(item));
    }
    catch (const std::bad_alloc&)
    {
        // Only allocation failure is caught; nextSequence_ then does not advance, so stored
        // records keep consecutive numbers.
        return APIERR_GENERAL;
    }
    ++nextSequence_;
    return NoError;
}

GSErrCode VectorImage::AddLine(const Sy_LinType& line) { return Append(line); }
GSErrCode VectorImage::AddArc(const Sy_ArcType& arc) { return Append(arc); }

// Keeps the shape but spans 0 to a full turn, giving the whole ellipse.
GSErrCode VectorImage::AddWholeGenArc(const Sy_ArcType& arc)
{
    Sy_ArcType whole = arc;
    whole.begAng = 0.0;
    whole.endAng = Geometry::FullTurn;
    return Append(whole);
}

GSErrCode VectorImage::AddPolyLine(const Sy_PolyLinType& polyline) { return Append(polyline); }
GSErrCode VectorImage::AddText(const Sy_TextType& text) { return Append(text); }
GSErrCode VectorImage::AddRichText(const Sy_RichTextType& text) { return Append(text); }
GSErrCode VectorImage::AddHatchRec(const Sy_HatchType& record, const HatchObject& hatch)
{
    return Append(HatchItem {record, hatch});
}

void VectorImage::DeleteItemsOfType(SyEnum type)
{
    // remove_if keeps the others in order; their sequence numbers and nextSequence_ are untouched,
    // leaving gaps.
    items_.erase(
        std::remove_if(items_.begin(), items_.end(), [type](const Item& item) { return HeaderOf(item).item_Typ == type; }),
        items_.end());
}

bool VectorImage::GetBounds(Geometry::Box2DData* box) const
{
    Geometry::Box2DData bounds;
    bool started = false;
    for (const Item& item : items_) std::visit(BoundsOf {bounds, started}, item);
    // False when no record gave a point, as with an empty image or one holding only polylines and
    // hatches of under two coordinates; *box is then left as it was.
    if (started && box != nullptr) *box = bounds;
    return started;
}

bool VectorImage::operator==(const VectorImage& other) const
{
    if (items_.size() != other.items_.size()) return false;
    ConstVectorImageIterator mine(*this), theirs(other);
    for (; !mine.IsEOI(); ++mine, ++theirs)
    {
        const Item& a = mine.GetItem();
        const Item& b = theirs.GetItem();
        // Equal variant indexes make the std::get below pick the same record type. As order is by
        // type then sequence and SameHead skips sequence, a line then a text equals that text then
        // that line.
        if (a.index() != b.index()) return false;
        const bool same =
            std::visit([&b](const auto& record) { return Same(record, std::get<std::decay_t<decltype(record)>>(b)); }, a);
        if (!same) return false;
    }
    return true;
}

int CompareVectorImageItems(const Sy_Header& a, const Sy_Header& b)
{
    if (a.item_Typ != b.item_Typ) return a.item_Typ < b.item_Typ ? -1 : 1;
    // Type decides first; within a type the earlier Append comes first.
    if (a.sequence != b.sequence) return a.sequence < b.sequence ? -1 : 1;
    return 0;
}

const Sy_Header& HeaderOf(const VectorImage::Item& item)
{
    // Returns a reference into the item, valid only while that item stays in place.
    return std::visit(
        [](const auto& record) -> const Sy_Header& {
            if constexpr (std::is_same_v<std::decay_t<decltype(record)>, VectorImage::HatchItem>)
                return record.record.head;
            else
                return record.head;
        },
        item);
}

ConstVectorImageIterator::ConstVectorImageIterator(const VectorImage& image) : image_(image)
{
    order_.resize(image.Items().size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // stable_sort keeps records of equal type and sequence in stored order. Stored [B#0, A#1,
    // B#2], with type A below B, is visited A#1, B#0, B#2.
    std::stable_sort(order_.begin(), order_.end(), [&image](std::size_t a, std::size_t b) {
        return CompareVectorImageItems(HeaderOf(image.Items()[a]), HeaderOf(image.Items()[b])) < 0;
    });
}

SyEnum ConstVectorImageIterator::GetItemType() const { return static_cast<SyEnum>(HeaderOf(Current()).item_Typ); }
