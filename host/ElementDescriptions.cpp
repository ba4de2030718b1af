/*
 * Turns stored elements into one-line text for scenarios and tests. DescribeElement writes the
 * type's name, then the figures that place that kind of element, then a tail with storey, layer
 * and lock. Small helpers print points, polygon rings, mesh heights and 3 x 4 frames, each number
 * through NumberText with 6 as its second argument. Polygon memos are read from entry 1, because
 * entry 0 is unused; spline and section points are read from entry 0.
 */
#include "ElementDescriptions.hpp"

#include <cstring>
#include <sstream>

#include "NumberText.hpp"
#include "PictureElements.hpp"
#include "PolylineElements.hpp"
#include "ShellElements.hpp"

namespace SimHost
{

namespace
{

// Prints a point as "(x,y)" with no space, so a wall prints as "(0,0)-(5,0)".
std::string Point(const API_Coord& p) { return "(" + NumberText(p.x, 6) + "," + NumberText(p.y, 6) + ")"; }

// The points of a memo's list from the first one given, each after a blank.
std::string Points(const std::vector<API_Coord>& coords, std::size_t first)
{
    std::string text;
    // Gives an empty string when first is at or past the end of the list.
    for (std::size_t i = first; i < coords.size(); ++i) text += " " + Point(coords[i]);
    return text;
}

// The ring ends of a polygon with holes.
std::string RingEnds(const API_ElementMemo& memo)
{
    // A list of at most two entries means a single ring, so nothing is printed. Otherwise every
    // entry after the first is listed; for example, pends {0,5,9} gives " ends 5 9".
    if (memo.pends.size() <= 2) return {};
    std::string text = " ends";
    for (std::size_t i = 1; i < memo.pends.size(); ++i) text += " " + std::to_string(memo.pends[i]);
    return text;
}

// A mesh's outline heights, one per outline point, and its level points with
// their vertex ids.
std::string MeshHeights(const API_ElementMemo& memo)
{
    std::string text = " heights";
    // Prints the entries from index 1 up to the second-to-last and skips both ends. For example,
    // six heights print indices 1 to 4.
    for (std::size_t i = 1; i + 1 < memo.meshPolyZ.size(); ++i) text += " " + NumberText(memo.meshPolyZ[i], 6);
    text += " level points";
    // " none" marks an empty list, because the loop below then adds nothing.
    if (memo.meshLevelCoords.empty()) text += " none";
    for (const API_MeshLevelCoord& p : memo.meshLevelCoords)
        text += " (" + NumberText(p.c.x, 6) + "," + NumberText(p.c.y, 6) + "," + NumberText(p.c.z, 6) + ")#" +
                std::to_string(p.vertexID);
    return text;
}

// Where a 3 x 4 transformation puts its frame's origin and axes.
std::string Axes(const double (&t)[12])
{
    // The matrix is row-major with three rows of four. Column c of its rows is t[c], t[4 + c] and
    // t[8 + c], so the x axis comes from column 0.
    const auto axis = [&t](int column) {
        return "(" + NumberText(t[column], 6) + "," + NumberText(t[4 + column], 6) + "," + NumberText(t[8 + column], 6) + ")";
    };
    return " x " + axis(0) + " y " + axis(1) + " z " + axis(2);
}

std::string Frame(const double (&t)[12])
{
    // The origin is the fourth column (t[3], t[7], t[11]), and it is printed before the three
    // axes.
    return "(" + NumberText(t[3], 6) + "," + NumberText(t[7], 6) + "," + NumberText(t[11], 6) + ")" + Axes(t);
}

std::string Point3D(const API_Coord3D& p)
{
    return "(" + NumberText(p.x, 6) + "," + NumberText(p.y, 6) + "," + NumberText(p.z, 6) + ")";
}

// What places a shell's shapes in its own frame: an extrusion's start and vector,
// a revolution's axis frame and turn, a ruled shell's two shape planes; then the
// axes of the base plane that places that frame.
std::string ShellPlacement(const API_ShellType& s)
{
    std::string text;
    // Class 0 is read as an extrusion, 1 as a revolution and 2 as a ruled shell. Any other class
    // prints only the base plane.
    switch (s.shellClass)
    {
        case 0: text = " from " + Point3D(s.extruded.begC) + " along " + Point3D(s.extruded.extrudedDirection); break;
        case 1:
            text = " axis " + Frame(s.revolved.axisBase) + " turn " + NumberText(s.revolved.begAngle, 6) + " by " +
                   NumberText(s.revolved.revolutionAngle, 6);
            break;
        case 2: text = " planes " + Frame(s.ruled.plane1) + " and " + Frame(s.ruled.plane2); break;
        default: break;
    }
    // The base plane's axes are appended for every class, but its origin is not.
    return text + " plane" + Axes(s.basePlane);
}

// strnlen stops at the field's size, so a field with no terminator still gives a bounded string.
std::string CText(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

std::string NoteText(const API_NoteType& note) { return std::string(note.content, strnlen(note.content, sizeof note.content)); }

std::string ElemTypeName(API_ElemTypeID type)
{
    switch (type)
    {
        case API_WallID: return "wall";
        case API_ColumnID: return "column";
        case API_BeamID: return "beam";
        case API_WindowID: return "window";
        case API_DoorID: return "door";
        case API_ObjectID: return "object";
        case API_LampID: return "lamp";
        case API_SlabID: return "slab";
        case API_RoofID: return "roof";
        case API_MeshID: return "mesh";
        case API_LevelDimensionID: return "level-dimension";
        case API_ZoneID: return "zone";
        case API_HatchID: return "fill";
        case API_PolyLineID: return "polyline";
        case API_SplineID: return "spline";
        case API_CutPlaneID: return "section";
        case API_ElevationID: return "elevation";
        case API_InteriorElevationID: return "interior-elevation";
        case API_LineID: return "line";
        case API_ArcID: return "arc";
        case API_CircleID: return "circle";
        case API_HotspotID: return "hotspot";
        case API_ShellID: return "shell";
        case API_MorphID: return "morph";
        case API_CameraID: return "camera";
        case API_CamSetID: return "camera-set";
        case API_PictureID: return "picture";
        // An unknown type gets "type" followed by its numeric id, so its description is never
        // empty.
        default: return "type" + std::to_string(type);
    }
}

// Memo-based figures come from element.memo, and the rest come from the record. Every type except
// camera sets ends with the same storey, layer and lock tail.
std::string DescribeElement(const StoredElement& element)
{
    const API_Element& e = element.record;
    std::ostringstream out;
    out << ElemTypeName(e.header.typeID);
    switch (e.header.typeID)
    {
        case API_WallID:
            // Angles and lengths are printed raw through NumberText, with no change of units.
            out << " " << Point(e.wall.begC) << "-" << Point(e.wall.endC) << " arc " << NumberText(e.wall.arcAngle, 6) << " kind "
                << e.wall.geometryKind << " ref " << e.wall.referenceLineCode << " profile " << e.wall.profileCode << " slant "
                << NumberText(e.wall.slantAngle, 6) << " offset " << NumberText(e.wall.bottomOffset, 6) << " height "
                << NumberText(e.wall.height, 6) << " thickness " << NumberText(e.wall.thickness, 6);
            // A trapezoid or polygonal wall shows its end thickness and its outline.
            if (e.wall.geometryKind != 0) out << ".." << NumberText(e.wall.thickness1, 6);
            // The ".." end thickness and the outline appear only when geometryKind is not 0. A
            // straight wall prints one thickness and no points.
            out << " flipped " << e.wall.flipped;
            if (e.wall.geometryKind != 0) out << " outline" << Points(element.memo.coords, 1);
            break;
        case API_ColumnID:
            out << " " << Point(e.column.origin) << " rotation " << NumberText(e.column.axisRotationAngle, 6) << " size "
                << NumberText(e.column.width, 6) << "x" << NumberText(e.column.depth, 6) << " round " << e.column.circleBased
                << " slanted " << e.column.slanted << " slant " << NumberText(e.column.slantAngle, 6) << " direction "
                << NumberText(e.column.slantDirectionAngle, 6) << " anchor " << e.column.anchor << " offset "
                << NumberText(e.column.bottomOffset, 6) << " height " << NumberText(e.column.height, 6);
            break;
        case API_BeamID:
            out << " " << Point(e.beam.begC) << "-" << Point(e.beam.endC) << " level " << NumberText(e.beam.level, 6)
                << " offset " << NumberText(e.beam.offset, 6) << " slanted " << e.beam.isSlanted << " slope "
                << NumberText(e.beam.slantAngle, 6) << " size " << NumberText(e.beam.width, 6) << "x"
                << NumberText(e.beam.height, 6);
            break;
        case API_SlabID:
            // The polygon points start at entry 1, followed by whatever DescribePolygonArcs adds
            // for the same memo.
            out << Points(element.memo.coords, 1) << DescribePolygonArcs(element.memo) << " offset "
                << NumberText(e.slab.bottomOffset, 6) << " thickness " << NumberText(e.slab.thickness, 6);
            break;
        case API_HatchID:
            out << Points(element.memo.coords, 1) << DescribePolygonArcs(element.memo) << RingEnds(element.memo);
            break;
        case API_MeshID:
            // A mesh prints its heights and level points after its outline, but no arcs.
            out << Points(element.memo.coords, 1) << MeshHeights(element.memo) << " level " << NumberText(e.mesh.bottomOffset, 6)
                << " skirt " << e.mesh.skirt << " at " << NumberText(e.mesh.skirtHeight, 6);
            break;
        case API_RoofID:
            out << Points(element.memo.coords, 1) << DescribePolygonArcs(element.memo) << " pivot " << Point(e.roof.baseLineBegC)
                << "-" << Point(e.roof.baseLineEndC) << " level " << NumberText(e.roof.bottomOffset, 6) << " slope "
                << NumberText(e.roof.slopeAngle, 6) << " rises " << (e.roof.posSign ? "left" : "right") << " thickness "
                << NumberText(e.roof.thickness, 6);
            break;
        // A spline's points start at entry 0, unlike polygon memos.
        case API_SplineID: out << (e.spline.closed ? " closed" : " open") << Points(element.memo.coords, 0); break;
        case API_ObjectID:
        case API_LampID:
            out << " " << Point(e.object.position) << " elevation " << NumberText(e.object.elevation, 6) << " angle "
                << NumberText(e.object.angle, 6) << " mirrored " << e.object.mirrored;
            break;
        case API_WindowID:
        case API_DoorID:
            out << " size " << NumberText(e.window.width, 6) << "x" << NumberText(e.window.height, 6) << " sill "
                << NumberText(e.window.sillHeight, 6) << " at " << NumberText(e.window.position, 6);
            break;
        case API_ZoneID:
            out << " base " << NumberText(e.zone.baseLevel, 6) << " height " << NumberText(e.zone.height, 6) << " floor "
                << NumberText(e.zone.floorThickness, 6);
            // The count leaves out the unused entry 0, so a memo with 5 coords reports "points 4".
            // Nothing is printed for an empty memo or one with only entry 0.
            if (element.memo.coords.size() > 1) out << " points " << element.memo.coords.size() - 1;
            break;
        case API_ShellID:
            // The class number is printed before the placement, and the shell's own text from
            // DescribeShell comes last.
            out << " class " << e.shell.shellClass << " level " << NumberText(e.shell.level, 6) << ShellPlacement(e.shell)
                << DescribeShell(element);
            break;
        case API_PolyLineID: out << " " << DescribePolygonMemo(element.memo); break;
        case API_MorphID:
            out << " vertices " << element.memo.morphBody.vertices.size() << " edges " << element.memo.morphBody.edges.size()
                << " polygons " << element.memo.morphBody.polygons.size() << " at " << Frame(e.morph.transformation);
            break;
        case API_CameraID:
            out << " " << Point(e.camera.position) << " height " << NumberText(e.camera.cameraZ, 6) << " target "
                << Point(e.camera.target) << " height " << NumberText(e.camera.targetZ, 6) << " cone "
                << NumberText(e.camera.viewCone, 6) << " azimuth " << NumberText(e.camera.azimuth, 6);
            break;
        case API_CamSetID:
            // The name's length is counted up to its first zero char16_t, and it is printed as
            // UTF-8 inside quotes.
            out << " \"" << GS::Utf16ToUtf8(std::u16string(e.camset.name, std::char_traits<char16_t>::length(e.camset.name)))
                << "\"";
            // A camera set returns here, without the storey, layer and lock tail that every other
            // type gets.
            return out.str();
        case API_LineID: out << " " << Point(e.line.begC) << "-" << Point(e.line.endC); break;
        case API_ArcID:
        case API_CircleID:
            out << " " << Point(e.arc.centre) << " r " << NumberText(e.arc.radius, 6) << " " << NumberText(e.arc.begAngle, 6)
                << ".." << NumberText(e.arc.endAngle, 6);
            break;
        case API_HotspotID: out << " " << Point(e.hotspot.position) << " height " << NumberText(e.hotspot.height, 6); break;
        case API_LevelDimensionID:
            out << " " << Point(e.levelDimension.position) << " level " << NumberText(e.levelDimension.level, 6) << " notes \""
                << NoteText(e.levelDimension.note1) << "\" \"" << NoteText(e.levelDimension.note2) << "\"";
            break;
        case API_CutPlaneID:
        case API_ElevationID:
        case API_InteriorElevationID:
            // The main line and the view-side points are both printed from entry 0 of their own
            // lists.
            out << Points(element.memo.sectionMainCoords, 0) << " seen from" << Points(element.memo.sectionDistCoords, 0);
            // The name, reference and range are printed only when the name or the reference is
            // non-empty. InitialDefaults gives each section kind a reference, so a new one prints
            // them.
            if (e.cutPlane.name[0] != 0 || e.cutPlane.referenceId[0] != 0)
                out << " \"" << CText(e.cutPlane.name, sizeof e.cutPlane.name) << "\" ["
                    << CText(e.cutPlane.referenceId, sizeof e.cutPlane.referenceId) << "] range "
                    << NumberText(e.cutPlane.lowerLimit, 6) << ".." << NumberText(e.cutPlane.upperLimit, 6);
            break;
        case API_PictureID: out << " " << DescribePicture(element); break;
        default:
            if (element.memo.coords.size() > 1) out << " points " << element.memo.coords.size() - 1;
            break;
    }
    // The storey and layer are printed as plain integers from the header.
    out << " storey " << e.header.floorInd << " layer " << e.header.layer;
    // Only a positive lockId counts as locked; zero or a negative value prints nothing.
    if (e.header.lockId > 0) out << " locked";
    return out.str();
}

}  // namespace SimHost
