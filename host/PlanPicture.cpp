/*
 * Draws one storey's floor plan into a PNG and reports what it drew. PlanOf walks the model's
 * elements on that storey, leaving out those in views. It turns each into filled areas, strokes
 * and marks of a PlanContent while tallying them in Counts. Walls are gathered apart and joined,
 * and openings are cut across the wall that owns them. DrawPlan fits the content's extent into a
 * PictureFrame and paints fills, outlines, strokes, marks, the storey title, and the scale bar
 * with corner coordinates, in that order; the plan-picture verb ties these together and prints the
 * counts.
 */
#include "PlanPicture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ElementDescriptions.hpp"
#include "ElementGeometry.hpp"
#include "Graphics/NativeContext.hpp"
#include "Graphics/PngWriter.hpp"
#include "Graphics/TextLine.hpp"
#include "HostAngles.hpp"
#include "OpeningElements.hpp"
#include "PictureFrame.hpp"
#include "PlanPictureGeometry.hpp"
#include "ProjectFile.hpp"
#include "ShellElements.hpp"

namespace SimHost
{

namespace
{

// Fills use this low alpha or a small multiple of it, so overlapping areas stay visible through
// each other.
constexpr std::uint8_t FillAlpha = 51;
// Room below and above the drawing for the scale bar and the corners' coordinates.
constexpr std::uint32_t PlanMargin = 40;
// Label height in pixels. It also lifts labels above their marks and sizes the scale bar's text.
constexpr std::int32_t LabelPixels = 14;
// The roof's shading steps a band for each 0.25 m of rise.
constexpr double RoofBandRise = 0.25;
// Base mark size in pixels: crosses, station squares, level triangles, hotspots and arrow heads
// all scale from it.
constexpr float MarkSize = 5.0F;
// The slope arrow runs over this share of the roof's depth.
constexpr double ArrowShare = 0.5;
const Gfx::Color Background {255, 255, 255};
const Gfx::Color Outline {40, 40, 60};
// Morphs take these fills in turn, so the fifth morph reuses the first colour.
const Gfx::Color Fills[] = {
    {70, 130, 180, FillAlpha}, {214, 120, 40, FillAlpha}, {60, 160, 90, FillAlpha}, {170, 70, 150, FillAlpha}};
const Gfx::Color RoofFill {190, 60, 50, FillAlpha};
const Gfx::Color SlabFill {200, 170, 90, FillAlpha};
const Gfx::Color WallFill {110, 110, 110, 2 * FillAlpha};
const Gfx::Color OpeningFill {70, 130, 180, 4 * FillAlpha};
const Gfx::Color PointMark {20, 130, 60};
const Gfx::Color StationMark {30, 60, 200};
const Gfx::Color StationInside {255, 255, 255};
const Gfx::Color Eave {120, 30, 20};
const Gfx::Color Ridge {190, 60, 50};
const Gfx::Color Figures {0, 0, 0};
const Gfx::Color ColumnFill {120, 60, 40, 4 * FillAlpha};
const Gfx::Color BeamFill {40, 140, 160, 2 * FillAlpha};
const Gfx::Color MeshFill {90, 160, 60, FillAlpha};
const Gfx::Color HatchFill {120, 120, 200, 2 * FillAlpha};
const Gfx::Color ObjectLines {150, 100, 30};
const Gfx::Color LampLines {220, 160, 0};
const Gfx::Color DrawnLines {30, 30, 30};
const Gfx::Color ShellLines {40, 80, 150};
const Gfx::Color HotspotMark {200, 0, 120};

using Contours = std::vector<PlanContour>;

// A filled area of the picture: its contours and its colour.
struct Area
{
    Contours contours;
    Gfx::Color fill;
};

// A measured point, a station, a level dimension or a hotspot, shown by a mark of
// its own; a station with its name and whether it is the one measured from now,
// and where it looks when it was placed turned; a level dimension with its text.
struct Mark
{
    enum Kind
    {
        Point,
        Station,
        Level,
        Hotspot
    };
    API_Coord place;
    Kind kind;
    // True only for a station whose bIsActual parameter is present and nonzero.
    bool current = false;
    std::string name;
    // A turn in radians, counted anticlockwise in plan; only stations draw it.
    double angle = 0.0;
};

// A line drawn over the areas: a roof's eave or ridge, its slope arrow.
struct Stroke
{
    API_Coord from, to;
    // Points at one of the colour constants above, which have static storage, so it stays valid as
    // strokes are copied.
    const Gfx::Color* color;
    float width;
    bool arrow;
};

// Collected per storey and drawn in layers: every area's fill first, then all outlines, strokes
// and marks on top.
struct PlanContent
{
    std::vector<Area> areas;
    std::vector<Stroke> strokes;
    std::vector<Mark> marks;
};

// A polygon's contours as plan points: each edge gives its start vertex, placed by
// the morph's transformation.
Contours PlanContours(const API_MorphBody& body, const API_MorphPolygon& polygon, const double (&t)[12])
{
    // Starts with one contour, and each zero in the edge list opens the next, so a polygon's later
    // contours follow its first.
    Contours contours(1);
    for (const std::int32_t edge : polygon.edges)
    {
        if (edge == 0)
        {
            contours.emplace_back();
            continue;
        }
        // Edge and vertex indices count from 1. A negative edge runs backwards, so its second end
        // is the vertex where it starts.
        const auto& ends = body.edges[static_cast<std::size_t>(std::abs(edge)) - 1];
        const API_Coord3D& v = body.vertices[static_cast<std::size_t>(edge > 0 ? ends[0] : ends[1]) - 1];
        // Only x and y of the transformed vertex are kept; the height is dropped in plan.
        const API_Coord3D placed = Transformed(t, v);
        contours.back().push_back({placed.x, placed.y});
    }
    return contours;
}

const API_AddParType* ParameterOf(const StoredElement& element, const char* name) { return element.FindParameter(name); }

bool HasParameter(const StoredElement& element, const char* name) { return ParameterOf(element, name) != nullptr; }

Mark StationMarkOf(const StoredElement& marker)
{
    const API_AddParType* active = ParameterOf(marker, "bIsActual");
    // This is called only for markers that have strStandortID, so that lookup is not null. A
    // missing bIsActual counts as not current.
    return {marker.record.object.position, Mark::Station, active != nullptr && active->value != 0.0,
            ParameterOf(marker, "strStandortID")->text.ToUtf8(), marker.record.object.angle};
}

// A roof in bands of its rise, each darker than the one below it, its eave and
// ridge drawn thick and an arrow down its slope through its middle.
void AddRoof(const StoredElement& roof, PlanContent& content)
{
    const Contours outline = MemoContours(roof.memo);
    if (outline.empty()) return;
    const std::vector<PlanContour> bands = RoofBands(roof.record.roof, outline.front(), RoofBandRise);
    for (std::size_t i = 0; i < bands.size(); ++i)
    {
        Gfx::Color fill = RoofFill;
        // Alpha grows linearly from FillAlpha on the first band to four times it on the last: with
        // 51 and four bands the alphas are 51, 102, 153 and 204. A single band stays at 51.
        const double share = bands.size() > 1 ? double(i) / double(bands.size() - 1) : 0.0;
        fill.alpha = static_cast<std::uint8_t>(std::lround(FillAlpha + share * 3 * FillAlpha));
        content.areas.push_back({{bands[i]}, fill});
    }
    const std::optional<RoofLines> lines = RoofLinesOf(roof.record.roof, outline.front());
    // Without roof lines the bands are still drawn, but no eave, ridge or arrow.
    if (!lines) return;
    for (const PlanSegment& eave : lines->eaves) content.strokes.push_back({eave.from, eave.to, &Eave, 4.0F, false});
    for (const PlanSegment& ridge : lines->ridges) content.strokes.push_back({ridge.from, ridge.to, &Ridge, 4.0F, false});
    const API_Coord& c = lines->middle;
    // The arrow is centred on the roof's middle and spans half its depth along the downward
    // direction. A depth of 6 m gives a 3 m arrow, 1.5 m either side.
    const API_Coord half {lines->down.x * lines->depth * ArrowShare / 2, lines->down.y * lines->depth * ArrowShare / 2};
    content.strokes.push_back({{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}, &Eave, 2.0F, true});
}

API_Box ExtentOf(const PlanContent& content)
{
    // With nothing to draw, the box stays (0,0) to (1,1), so the frame still has a size; the first
    // point replaces it.
    API_Box box {0, 0, 1, 1};
    bool first = true;
    for (const Area& area : content.areas)
        for (const auto& contour : area.contours)
            for (const API_Coord& p : contour) Enclose(box, first, p);
    for (const Mark& mark : content.marks) Enclose(box, first, mark.place);
    for (const Stroke& stroke : content.strokes)
        for (const API_Coord& p : {stroke.from, stroke.to}) Enclose(box, first, p);
    return box;
}

void TraceContour(NewDisplay::NativeContext& context, const PictureFrame& view, const std::vector<API_Coord>& contour,
                  bool closeIt)
{
    if (contour.empty()) return;
    context.MoveTo(view.X(contour.front()), view.Y(contour.front()));
    for (std::size_t i = 1; i < contour.size(); ++i) context.LineTo(view.X(contour[i]), view.Y(contour[i]));
    // Outlines pass closeIt to draw the edge back to the start; fills trace contours open inside
    // their polygon.
    if (closeIt) context.LineTo(view.X(contour.front()), view.Y(contour.front()));
}

void SetColor(NewDisplay::NativeContext& context, const Gfx::Color& color)
{
    context.SetForeColor(color.red, color.green, color.blue, color.alpha);
}

void DrawText(NewDisplay::NativeImage& image, const std::string& text, float left, float top)
{
    NewDisplay::DrawTextLine(image, text, static_cast<std::int32_t>(std::lround(left)),
                             static_cast<std::int32_t>(std::lround(top)), LabelPixels, Figures);
}

float TextWidth(const std::string& text) { return static_cast<float>(NewDisplay::MeasureTextLine(text, LabelPixels).width); }

// A line, ending in an open arrow head when it is an arrow.
void DrawStroke(NewDisplay::NativeContext& context, const PictureFrame& view, const Stroke& stroke)
{
    SetColor(context, *stroke.color);
    context.SetLineWidth(stroke.width);
    const float x0 = view.X(stroke.from), y0 = view.Y(stroke.from), x1 = view.X(stroke.to), y1 = view.Y(stroke.to);
    context.MoveTo(x0, y0);
    context.LineTo(x1, y1);
    const float length = std::hypot(x1 - x0, y1 - y0);
    // A zero-length stroke has no direction, so it gets no head.
    if (stroke.arrow && length > 0.0F)
    {
        const float ux = (x1 - x0) / length, uy = (y1 - y0) / length, head = 3 * MarkSize;
        for (const float side : {-1.0F, 1.0F})
        {
            context.MoveTo(x1, y1);
            // Each side of the head runs back 15 pixels along the line and 7.5 pixels across it.
            context.LineTo(x1 - head * ux + side * head / 2 * uy, y1 - head * uy - side * head / 2 * ux);
        }
    }
    // The width goes back to 1 so that later drawing is not thickened.
    context.SetLineWidth(1.0F);
}

// A square as the polygon of its four corners about (x, y).
void FillSquare(NewDisplay::NativeContext& context, float x, float y, float half)
{
    context.BeginPolygon();
    context.MoveTo(x - half, y - half);
    context.LineTo(x + half, y - half);
    context.LineTo(x + half, y + half);
    context.LineTo(x - half, y + half);
    context.EndPolygon();
}

// A station: a square with its cross hairs and its name beside it; the station
// measured from now is filled. One placed turned looks along its angle.
void DrawStation(NewDisplay::NativeImage& image, NewDisplay::NativeContext& context, const PictureFrame& view, const Mark& mark)
{
    // r is half the square's side, 10 pixels.
    const float x = view.X(mark.place), y = view.Y(mark.place), r = 2 * MarkSize;
    SetColor(context, StationMark);
    FillSquare(context, x, y, r);
    // A station that is not current gets a 2-pixel frame with a white inside and cross hairs in
    // the station colour. The current one stays filled, and its cross hairs are white.
    if (!mark.current)
    {
        SetColor(context, StationInside);
        FillSquare(context, x, y, r - 2.0F);
        SetColor(context, StationMark);
    }
    else
        SetColor(context, StationInside);
    context.MoveTo(x - r + 3.0F, y);
    context.LineTo(x + r - 3.0F, y);
    context.MoveTo(x, y - r + 3.0F);
    context.LineTo(x, y + r - 3.0F);
    SetColor(context, StationMark);
    // The direction line runs from the square's edge out to 2.5 times r. Its y is negated because
    // the picture's y grows downward.
    if (std::fabs(mark.angle) > 1e-9)
    {
        context.SetLineWidth(2.0F);
        context.MoveTo(x + r * static_cast<float>(std::cos(mark.angle)), y - r * static_cast<float>(std::sin(mark.angle)));
        context.LineTo(x + 2.5F * r * static_cast<float>(std::cos(mark.angle)),
                       y - 2.5F * r * static_cast<float>(std::sin(mark.angle)));
        context.SetLineWidth(1.0F);
    }
    // The name sits right of the square, its top one label height above the square's top edge.
    DrawText(image, mark.name, x + r + 4.0F, y - r - LabelPixels);
}

// A point as a cross.
void DrawPoint(NewDisplay::NativeContext& context, const PictureFrame& view, const Mark& mark)
{
    const float x = view.X(mark.place), y = view.Y(mark.place);
    SetColor(context, PointMark);
    context.MoveTo(x - MarkSize, y - MarkSize);
    context.LineTo(x + MarkSize, y + MarkSize);
    context.MoveTo(x - MarkSize, y + MarkSize);
    context.LineTo(x + MarkSize, y - MarkSize);
}

// A level dimension: a triangle standing on its point, its text beside it.
void DrawLevel(NewDisplay::NativeImage& image, NewDisplay::NativeContext& context, const PictureFrame& view, const Mark& mark)
{
    const float x = view.X(mark.place), y = view.Y(mark.place), r = 1.5F * MarkSize;
    SetColor(context, Figures);
    context.BeginPolygon();
    context.MoveTo(x, y);
    context.LineTo(x + r, y - r);
    context.LineTo(x - r, y - r);
    context.EndPolygon();
    // The base line runs twice r to each side of the tip.
    context.MoveTo(x - 2 * r, y);
    context.LineTo(x + 2 * r, y);
    DrawText(image, mark.name, x + r + 4.0F, y - r - LabelPixels);
}

// A hotspot as a small filled square.
void DrawHotspot(NewDisplay::NativeContext& context, const PictureFrame& view, const Mark& mark)
{
    SetColor(context, HotspotMark);
    FillSquare(context, view.X(mark.place), view.Y(mark.place), MarkSize / 2 + 1.0F);
}

void DrawMark(NewDisplay::NativeImage& image, NewDisplay::NativeContext& context, const PictureFrame& view, const Mark& mark)
{
    switch (mark.kind)
    {
        case Mark::Station: DrawStation(image, context, view, mark); break;
        case Mark::Level: DrawLevel(image, context, view, mark); break;
        case Mark::Hotspot: DrawHotspot(context, view, mark); break;
        case Mark::Point: DrawPoint(context, view, mark); break;
    }
}

std::string Metres(double value)
{
    char text[32];
    // Values under half a centimetre print as 0.00, so a tiny negative such as -0.001 does not
    // show as -0.00.
    std::snprintf(text, sizeof text, "%.2f", std::fabs(value) < 0.005 ? 0.0 : value);
    return text;
}

// The longest of 1, 2 and 5 times a power of ten that fits a quarter of the span.
double ScaleBarLength(double span)
{
    // For a 13 m span a quarter is 3.25, the power is 1, and the first step that fits is 2, so the
    // bar is 2 m. For 0.3 m the quarter is 0.075, the power 0.01, and the bar 0.05 m.
    const double power = std::pow(10.0, std::floor(std::log10(span / 4.0)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= span / 4.0) return step * power;
    return power;
}

// The scale bar at the lower right, the coordinates of the drawing's lower left
// corner below it and of its upper right corner above it, each corner ticked.
void DrawScaleAndCorners(NewDisplay::NativeImage& image, NewDisplay::NativeContext& context, const PictureFrame& view)
{
    const API_Box& e = view.Extent();
    const double length = ScaleBarLength(std::max(e.xMax - e.xMin, e.yMax - e.yMin));
    // The bar's right end sits PlanMargin pixels from the image's right edge, in the bottom
    // margin, a third of that margin above the bottom.
    const float right = static_cast<float>(view.Width()) - PlanMargin;
    const float left = right - static_cast<float>(length * view.Scale());
    const float y = static_cast<float>(view.Height()) - PlanMargin / 3.0F;
    SetColor(context, Figures);
    context.SetLineWidth(3.0F);
    context.MoveTo(left, y);
    context.LineTo(right, y);
    context.SetLineWidth(1.0F);
    for (const float x : {left, right})
    {
        context.MoveTo(x, y - 6.0F);
        context.LineTo(x, y + 6.0F);
    }
    // Bars under a metre show two decimals; longer ones show whole metres.
    const std::string barText = (length < 1.0 ? Metres(length) : std::to_string(std::lround(length))) + " m";
    const auto textHeight = static_cast<float>(NewDisplay::MeasureTextLine(barText, LabelPixels).height);
    // The bar's label ends 8 pixels left of the bar and is centred on it vertically.
    DrawText(image, barText, left - 8.0F - TextWidth(barText), y - textHeight / 2);

    const API_Coord lowerLeft {e.xMin, e.yMin}, upperRight {e.xMax, e.yMax};
    for (const API_Coord& corner : {lowerLeft, upperRight})
    {
        const float cx = view.X(corner), cy = view.Y(corner);
        context.MoveTo(cx - 8.0F, cy);
        context.LineTo(cx + 8.0F, cy);
        context.MoveTo(cx, cy - 8.0F);
        context.LineTo(cx, cy + 8.0F);
    }
    const std::string low = "(" + Metres(e.xMin) + ", " + Metres(e.yMin) + ")";
    // The lower left text starts just left of its tick and hangs below it.
    DrawText(image, low, view.X(lowerLeft) - 8.0F, view.Y(lowerLeft) + 8.0F);
    const std::string high = "(" + Metres(e.xMax) + ", " + Metres(e.yMax) + ")";
    // The upper right text is right-aligned to 8 pixels past its tick and sits above it.
    DrawText(image, high, view.X(upperRight) + 8.0F - TextWidth(high), view.Y(upperRight) - 8.0F - textHeight);
}

// The storey's number as the project counts its storeys, and its name, at the top left.
void DrawStoreyName(NewDisplay::NativeImage& image, const std::string& title) { DrawText(image, title, 8.0F, 4.0F); }

// Each area filled in its colour, faint so that overlaps show, then every outline
// on top, the lines, the marks, the storey's name, and the scale and corners.
NewDisplay::NativeImage DrawPlan(const PlanContent& content, const std::string& title)
{
    const PictureFrame view(ExtentOf(content), PlanMargin);
    NewDisplay::NativeImage image(view.Width(), view.Height());
    NewDisplay::NativeContext context(image);
    context.FillRect(0, 0, static_cast<float>(view.Width()), static_cast<float>(view.Height()), Background);
    Gfx::Pattern solid;
    // A pattern with every bit set makes polygon fills solid in the current colour.
    std::fill(std::begin(solid.bits), std::end(solid.bits), std::uint8_t {0xFF});
    context.SetFillPattern(solid);
    for (const Area& area : content.areas)
    {
        SetColor(context, area.fill);
        context.BeginPolygon();
        // All contours of one area go into a single polygon.
        for (const auto& contour : area.contours) TraceContour(context, view, contour, false);
        context.EndPolygon();
    }
    // Outlines are drawn only after every fill, so no fill can cover another area's edge.
    SetColor(context, Outline);
    for (const Area& area : content.areas)
        for (const auto& contour : area.contours) TraceContour(context, view, contour, true);
    for (const Stroke& stroke : content.strokes) DrawStroke(context, view, stroke);
    for (const Mark& mark : content.marks) DrawMark(image, context, view, mark);
    DrawStoreyName(image, title);
    DrawScaleAndCorners(image, context, view);
    return image;
}

struct Counts
{
    std::size_t morphs = 0, polygons = 0, roofs = 0, slabs = 0, walls = 0, openings = 0, points = 0, stations = 0;
    std::size_t columns = 0, beams = 0, objects = 0, lamps = 0, levels = 0, hotspots = 0, lines = 0, arcs = 0, splines = 0,
                fills = 0, meshes = 0, shells = 0;
};

std::string CountsText(const Counts& c)
{
    const std::pair<std::size_t, const char*> kinds[] = {{c.slabs, "slabs"},
                                                         {c.roofs, "roofs"},
                                                         {c.walls, "walls"},
                                                         {c.openings, "openings"},
                                                         {c.points, "points"},
                                                         {c.stations, "stations"},
                                                         {c.columns, "columns"},
                                                         {c.beams, "beams"},
                                                         {c.objects, "objects"},
                                                         {c.lamps, "lamps"},
                                                         {c.levels, "level dimensions"},
                                                         {c.hotspots, "hotspots"},
                                                         {c.lines, "lines"},
                                                         {c.arcs, "arcs"},
                                                         {c.splines, "splines"},
                                                         {c.fills, "fills"},
                                                         {c.meshes, "meshes"},
                                                         {c.shells, "shells"}};
    std::string text = std::to_string(c.polygons) + " polygons of " + std::to_string(c.morphs) + " morphs";
    for (const auto& [count, name] : kinds) text += ", " + std::to_string(count) + " " + name;
    return text;
}

// Each consecutive pair of points becomes a 1-pixel stroke. closed adds the edge back to the start
// only with three or more points, so a two-point line is not drawn twice.
void AddLine(const PlanContour& points, const Gfx::Color& color, bool closed, PlanContent& content)
{
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        content.strokes.push_back({points[i], points[i + 1], &color, 1.0F, false});
    if (closed && points.size() > 2) content.strokes.push_back({points.back(), points.front(), &color, 1.0F, false});
}

// An object or lamp: its box with its diagonals; a lamp with the circle of its light.
void AddObject(const StoredElement& object, PlanContent& content)
{
    const bool lamp = object.record.header.typeID == API_LampID;
    const Gfx::Color& color = lamp ? LampLines : ObjectLines;
    const PlanContour box = ObjectOutline(object.record.object);
    AddLine(box, color, true, content);
    if (!lamp)
    {
        // Plain objects get the two diagonals of their outline, joining corners 0 and 2, and 1 and
        // 3.
        content.strokes.push_back({box[0], box[2], &color, 1.0F, false});
        content.strokes.push_back({box[1], box[3], &color, 1.0F, false});
        return;
    }
    auto light = ClearedRecord<API_ArcType>();
    light.centre = {(box[0].x + box[2].x) / 2, (box[0].y + box[2].y) / 2};
    // The light circle is centred on the middle of that diagonal, with a radius of half the
    // smaller of the object's two sizes.
    light.radius = std::min(std::fabs(object.record.object.sizeA), std::fabs(object.record.object.sizeB)) / 2;
    light.axisRatio = 1.0;
    light.endAngle = 2 * Pi;
    AddLine(ArcPoints(light), color, false, content);
}

// A spline's points lie in its memo from the first coordinate on.
void AddSpline(const StoredElement& spline, PlanContent& content)
{
    AddLine(SplinePoints(spline.memo.coords, spline.record.spline.closed), DrawnLines, false, content);
}

bool IsMarker(const StoredElement& element)
{
    // Only objects can be markers, never lamps: one with strStandortID is a station, and one with
    // penHotPoint is a point.
    return element.record.header.typeID == API_ObjectID &&
           (HasParameter(element, "strStandortID") || HasParameter(element, "penHotPoint"));
}

void AddMarker(const StoredElement& marker, PlanContent& content, Counts& counts)
{
    const bool station = HasParameter(marker, "strStandortID");
    content.marks.push_back(station ? StationMarkOf(marker) : Mark {marker.record.object.position, Mark::Point, false, {}, 0.0});
    // Markers count as stations or points, never as objects.
    ++(station ? counts.stations : counts.points);
}

// What a plan element shows that is drawn apart from walls and openings.
void AddElement(const StoredElement& element, double level, PlanContent& content, Counts& counts)
{
    const API_Element& e = element.record;
    switch (e.header.typeID)
    {
        case API_SlabID:
            content.areas.push_back({MemoContours(element.memo), SlabFill});
            ++counts.slabs;
            break;
        case API_RoofID:
            AddRoof(element, content);
            ++counts.roofs;
            break;
        case API_MorphID:
        {
            // The morph's count before this one picks its fill, cycling through the four colours.
            const Gfx::Color& fill = Fills[counts.morphs++ % std::size(Fills)];
            for (const API_MorphPolygon& polygon : element.memo.morphBody.polygons)
                content.areas.push_back({PlanContours(element.memo.morphBody, polygon, e.morph.transformation), fill});
            counts.polygons += element.memo.morphBody.polygons.size();
            break;
        }
        case API_MeshID:
            content.areas.push_back({MemoContours(element.memo), MeshFill});
            ++counts.meshes;
            break;
        case API_HatchID:
            content.areas.push_back({MemoContours(element.memo), HatchFill});
            ++counts.fills;
            break;
        case API_ColumnID:
            content.areas.push_back({{ColumnOutline(e.column)}, ColumnFill});
            ++counts.columns;
            break;
        case API_BeamID:
            content.areas.push_back({{BeamOutline(e.beam)}, BeamFill});
            ++counts.beams;
            break;
        case API_ObjectID:
        case API_LampID:
            // A marker returns early, so it adds no object outline and no object count.
            if (IsMarker(element)) return AddMarker(element, content, counts);
            AddObject(element, content);
            ++(e.header.typeID == API_LampID ? counts.lamps : counts.objects);
            break;
        case API_LevelDimensionID:
            content.marks.push_back({e.levelDimension.position, Mark::Level, false, NoteText(e.levelDimension.note1), 0.0});
            ++counts.levels;
            break;
        case API_HotspotID:
            content.marks.push_back({e.hotspot.position, Mark::Hotspot, false, {}, 0.0});
            ++counts.hotspots;
            break;
        case API_LineID:
            AddLine({e.line.begC, e.line.endC}, DrawnLines, false, content);
            ++counts.lines;
            break;
        case API_PolyLineID:
            for (const PlanContour& part : PolylineParts(element.memo)) AddLine(part, DrawnLines, false, content);
            // A polyline counts as one line however many parts it has.
            ++counts.lines;
            break;
        case API_ArcID:
        case API_CircleID:
            AddLine(ArcPoints(e.arc), DrawnLines, false, content);
            ++counts.arcs;
            break;
        case API_SplineID:
            AddSpline(element, content);
            ++counts.splines;
            break;
        case API_ShellID:
            // Shells get the storey's level and are drawn as edges only, with no fill.
            for (const ShellEdge& edge : ShellEdges(element, level))
                content.strokes.push_back({{edge.from.x, edge.from.y}, {edge.to.x, edge.to.y}, &ShellLines, 1.0F, false});
            ++counts.shells;
            break;
        default: break;
    }
}

// What the storey's floor plan shows, bottom up: slabs, roofs, morphs, meshes,
// fills, columns, beams, walls, the openings in them; the lines and the marks
// apart. What is drawn in a view is not the floor plan's.
PlanContent PlanOf(const ProjectModel& model, std::int16_t storey, Counts& counts)
{
    PlanContent content;
    std::vector<const StoredElement*> walls, openings;
    const double level = model.StoreyLevel(storey);
    for (const StoredElement& element : model.content.elements)
    {
        // Elements drawn in a view, and those of other storeys, are left out.
        if (element.view || element.record.header.floorInd != storey) continue;
        const API_ElemTypeID type = element.record.header.typeID;
        if (type == API_WallID)
            walls.push_back(&element);
        else if (IsOpening(type))
            openings.push_back(&element);
        else
            AddElement(element, level, content, counts);
    }
    // Walls are joined before any opening is placed, because each opening is cut across its owner
    // wall's outline. The lookup below indexes wallOutlines by the wall's position in walls.
    const std::vector<Contours> wallOutlines = JoinedWallOutlines(walls);
    for (const Contours& outline : wallOutlines) content.areas.push_back({outline, WallFill});
    counts.walls = walls.size();
    for (const StoredElement* opening : openings)
    {
        const auto wall = std::find_if(walls.begin(), walls.end(), [&](const StoredElement* w) {
            return w->record.header.guid == opening->record.window.owner;
        });
        const PlanContour box = OpeningPlanOutline(model, *opening);
        // Openings whose owner wall is not among this storey's walls, or that have no plan
        // outline, are left out and not counted.
        if (wall == walls.end() || box.empty()) continue;
        content.areas.push_back({{OpeningAcrossWall(box, wallOutlines[std::size_t(wall - walls.begin())])}, OpeningFill});
        ++counts.openings;
    }
    return content;
}

// "1. Obergeschoss": the storey's number as the project counts them (from 1 when
// it skips the zero) and its name.
std::string StoreyTitle(const ProjectModel& model, std::int16_t storey)
{
    // Storeys from 0 up gain one when the project numbers from one; negative storeys keep their
    // number. Storey 2 named Attic reads "3. Attic", and storey -1 with no name reads "-1.".
    const int number = storey + (model.storeysNumberedFromOne && storey >= 0 ? 1 : 0);
    const std::string name = model.StoreyName(storey);
    return std::to_string(number) + "." + (name.empty() ? "" : " " + name);
}

}  // namespace

void AddPlanPictureVerbs(ScenarioVerbs& verbs)
{
    verbs.Add("plan-picture <file> [storey]", [](Scenario& scenario, std::istringstream& args) {
        Host* host = scenario.GetHost();
        if (host == nullptr) return scenario.Fail("this action needs a started host");
        const ProjectModel& model = host->model_;
        std::string file;
        // The storey defaults to the current one when the verb gives none.
        std::int16_t storey = model.currentStorey;
        if (!(args >> file) || !Scenario::OptionalNumber(args, storey) || !Scenario::Rest(args).empty())
            return scenario.FailUsage();
        // Only storeys with a known level can be drawn.
        if (model.content.storeyLevels.count(storey) == 0) return scenario.Fail("no storey " + std::to_string(storey));
        Counts counts;
        const std::string title = StoreyTitle(model, storey);
        const NewDisplay::NativeImage image = DrawPlan(PlanOf(model, storey, counts), title);
        std::string error;
        if (!NewDisplay::WritePngFile(image, WorkPath(*host, file), &error)) return scenario.Fail(error);
        // The report lists morph polygons first, then every kind in a fixed order with zeros
        // included, and ends with the picture's size.
        scenario.Out() << "plan picture " << file << " of storey " << title << ": " << CountsText(counts) << ", "
                       << image.GetWidth() << " x " << image.GetHeight() << " pixels\n";
        return true;
    });
}

}  // namespace SimHost
